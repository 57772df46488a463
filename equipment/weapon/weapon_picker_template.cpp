#include "equipment/weapon/weapon_picker_template.h"

#include "resources/template_table.h"

namespace {

// The control kinds and style sets the template's lines name.
constexpr ui::ControlKind Static = ui::ControlKind::Static;
constexpr ui::ControlKind Edit = ui::ControlKind::Edit;
constexpr ui::ControlKind Button = ui::ControlKind::PushButton;
constexpr ui::ControlKind ListBox = ui::ControlKind::ListBox;

constexpr unsigned kLabel = 0;
constexpr unsigned kButton = 0;  // a plain push button, not the default one
// Appended to by position only, so the sorted style never sorts anything.
constexpr unsigned kPickerList = ui::kNotify | ui::kSorted | ui::kNoIntegralHeight | ui::kBorder;
constexpr unsigned kAttributeEdit = ui::kReadOnly | ui::kAlignRight | ui::kStaticEdge;

}  // namespace

void RegisterWeaponPickerTemplate() {
  ui::DialogTemplate t;
#include "equipment/weapon/weapon_picker_130.inc"
  // Not visible: a window made with Create stays hidden until shown.
  ui::RegisterDialogTemplate(
      FinishTemplate(t, ui::kPopup | ui::kCaption | ui::kCloseBox | ui::kModalFrame));
}
