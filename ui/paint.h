#pragma once
// Painting a dialog by hand, which only the minimised main window does:
// draw its icon centred in the client area.
#include "ui/icon.h"

namespace ui {

class Dialog;

// Sizes the system gives (SM_CXICON, SM_CYICON: 32 pixels).
int GetSystemMetrics(int metric);

// Painting of one WM_PAINT of a dialog.
class PaintContext {
 public:
  explicit PaintContext(Dialog& dialog) : dialog_(dialog) {}
  // Erases the background behind a minimised window's icon.
  void EraseIconBackground();
  void DrawIcon(int x, int y, Icon icon);

 private:
  Dialog& dialog_;
};

}  // namespace ui
