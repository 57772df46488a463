/*
 * Answers the two icon size queries with 32 pixels and every other metric with 0, and passes icon
 * drawing to the current backend.
 */
#include "ui/paint.h"

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/constants.h"

namespace ui {

int GetSystemMetrics(int metric) {
  switch (metric) {
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    default:
      return 0;
  }
}

void PaintContext::EraseIconBackground() {}

void PaintContext::DrawIcon(int x, int y, Icon icon) { CurrentBackend().DrawIcon(dialog_, x, y, icon); }

}  // namespace ui
