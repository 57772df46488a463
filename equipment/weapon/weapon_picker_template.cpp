#include "equipment/weapon/weapon_picker_template.h"

#include "ui/dialog_template.h"

namespace {

constexpr unsigned kPickerList = ui::kNotify | ui::kSorted | ui::kNoIntegralHeight | ui::kBorder;
constexpr unsigned kAttributeEdit = ui::kReadOnly | ui::kAlignRight | ui::kStaticEdge;

}  // namespace

void RegisterWeaponPickerTemplate() {
  ui::DialogTemplate t;
  t.fontName = "ＭＳ Ｐゴシック";
  t.fontPointSize = 9;
  // Not visible: a window made with Create stays hidden until shown.
  t.styles = ui::kPopup | ui::kCaption | ui::kCloseBox | ui::kModalFrame;
#define DIALOG(templateId, widthDu, heightDu, captionText) \
  t.id = templateId;                                       \
  t.width = widthDu;                                       \
  t.height = heightDu;                                     \
  t.caption = captionText;
#define CONTROL(kind, controlId, text, x, y, w, h, styles) \
  t.controls.push_back({ui::ControlKind::kind, controlId, text, x, y, w, h, styles});
#include "equipment/weapon/weapon_picker_130.inc"
#undef DIALOG
#undef CONTROL
  ui::RegisterDialogTemplate(t);
}
