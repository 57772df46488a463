#include "equipment/armour/armour_picker_template.h"

namespace {

constexpr ui::ControlKind Static = ui::ControlKind::Static;
constexpr ui::ControlKind Button = ui::ControlKind::PushButton;
constexpr ui::ControlKind ListBox = ui::ControlKind::ListBox;

constexpr unsigned kDefaultButton = ui::kDefaultButton;
constexpr unsigned kBlackFrame = ui::kBlackFrame;
// Appended to by position only, so the sorted style never sorts anything.
constexpr unsigned kPickerList =
    ui::kBorder | ui::kVScroll | ui::kNotify | ui::kNoIntegralHeight | ui::kSorted;

ui::DialogTemplate BuildTemplate() {
  ui::DialogTemplate t;
#define DIALOG(id_, width_, height_, caption_) \
  t.id = id_;                                  \
  t.width = width_;                            \
  t.height = height_;                          \
  t.caption = caption_;
#define CONTROL(kind_, id_, text_, x_, y_, w_, h_, styles_) \
  t.controls.push_back({kind_, id_, text_, x_, y_, w_, h_, styles_});
#include "equipment/armour/armour_picker_133.inc"
#undef DIALOG
#undef CONTROL
  t.styles = ui::kPopup | ui::kCaption | ui::kCloseBox | ui::kModalFrame;
  t.fontName = "ＭＳ Ｐゴシック";
  t.fontPointSize = 9;
  return t;
}

}  // namespace

const ui::DialogTemplate& ArmourPickerTemplate() {
  static const ui::DialogTemplate t = BuildTemplate();
  return t;
}

void RegisterArmourPickerTemplate() { ui::RegisterDialogTemplate(ArmourPickerTemplate()); }
