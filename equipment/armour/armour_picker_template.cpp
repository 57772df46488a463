#include "equipment/armour/armour_picker_template.h"

namespace {

constexpr ui::ControlKind Static = ui::ControlKind::Static;
constexpr ui::ControlKind Button = ui::ControlKind::PushButton;
constexpr ui::ControlKind ListBox = ui::ControlKind::ListBox;

// A pop-up with a caption, a close box and a dialog frame, hidden until it
// runs (the build-file loader keeps it hidden).
constexpr unsigned kPickerWindow = ui::kPopup | ui::kCaption | ui::kCloseBox | ui::kModalFrame;
constexpr unsigned kDefaultButton = ui::kDefaultButton;
constexpr unsigned kBlackFrame = ui::kBlackFrame;
// Appended to by position only, so the sorted style never sorts anything.
constexpr unsigned kPickerList =
    ui::kBorder | ui::kVScroll | ui::kNotify | ui::kNoIntegralHeight | ui::kSorted;

}  // namespace

const ui::DialogTemplate& ArmourPickerTemplate() {
  static const ui::DialogTemplate t =
#include "equipment/armour/armour_picker_133.inc"
      ;
  return t;
}

void RegisterArmourPickerTemplate() { ui::RegisterDialogTemplate(ArmourPickerTemplate()); }
