/*
 * Builds five dialog templates for the UI layer's tests and hands each to RegisterDialogTemplate
 * under one of the kListTemplate to kHiddenPopupTemplate numbers. The form template is registered
 * first and then copied twice, so the default-button and hidden-popup templates carry its eight
 * controls.
 */
#pragma once
// Small templates for the layer's tests.
#include "ui/dialog_template.h"

namespace ui::testing {

constexpr int kListTemplate = 9001;   // a list, a sorted list, two combos
constexpr int kFormTemplate = 9002;   // edits, buttons, a frame; no default button
constexpr int kPanelTemplate = 9003;  // a visible child panel reusing ids of kFormTemplate
constexpr int kDefaultButtonTemplate = 9004;  // like kFormTemplate with a default button
constexpr int kHiddenPopupTemplate = 9005;    // a popup without the visible style

// Ids in kListTemplate.
constexpr int kList = 100, kSortedList = 101, kDropList = 102, kEditCombo = 103, kSilentList = 104;
// Ids in kFormTemplate / kPanelTemplate.
constexpr int kIntEdit = 200, kDoubleEdit = 201, kTextEdit = 202, kReadOnlyEdit = 203;
constexpr int kApply = 210, kOther = 211, kDefault = 212, kFrame = 220, kLabel = 230;

inline void RegisterTestTemplates() {
  // Shared by list and form, and so by both copies of form; it has no kVisible, which the panel
  // sets.
  const unsigned top = kPopup | kCaption | kCloseBox | kModalFrame;
  DialogTemplate list{kListTemplate, 0, 0, 200, 150, "一覧", "ＭＳ Ｐゴシック", 9, top, {}};
  // kSilentList alone has style 0, so it lacks the kNotify the other two list boxes have.
  list.controls = {
      {ControlKind::ListBox, kList, "", 5, 5, 50, 100, kNotify | kSorted},
      {ControlKind::ListBox, kSortedList, "", 60, 5, 50, 100, kNotify | kSorted},
      {ControlKind::ComboBox, kDropList, "", 120, 5, 60, 100, kDropDownList | kVScroll},
      {ControlKind::ComboBox, kEditCombo, "", 120, 25, 60, 100, kDropDown | kVScroll},
      {ControlKind::ListBox, kSilentList, "", 5, 110, 50, 30, 0},
  };
  RegisterDialogTemplate(list);

  DialogTemplate form{kFormTemplate, 0, 0, 300, 200, "フォーム", "ＭＳ Ｐゴシック", 9, top, {}};
  form.controls = {
      {ControlKind::Static, kLabel, "整数", 5, 5, 30, 8, 0},
      {ControlKind::Edit, kIntEdit, "", 40, 5, 40, 12, kAlignRight},
      {ControlKind::Edit, kDoubleEdit, "", 40, 20, 40, 12, kAlignRight},
      {ControlKind::Edit, kTextEdit, "", 40, 35, 40, 12, 0},
      {ControlKind::Edit, kReadOnlyEdit, "", 40, 50, 40, 12, kReadOnly | kStaticEdge},
      {ControlKind::PushButton, kApply, "適用", 5, 70, 40, 14, 0},
      {ControlKind::PushButton, kOther, "他", 50, 70, 40, 14, 0},
      {ControlKind::Static, kFrame, "", 100, 10, 93, 120, kBlackFrame},
  };
  RegisterDialogTemplate(form);

  // A child of 94 by 130 with kVisible. Its kIntEdit is read-only here and its kApply sits lower
  // than in the form.
  DialogTemplate panel{kPanelTemplate, 0, 0, 94, 130, "", "ＭＳ Ｐゴシック", 9, kChild | kVisible, {}};
  panel.controls = {
      {ControlKind::Edit, kIntEdit, "", 5, 5, 40, 12, kReadOnly},
      {ControlKind::PushButton, kApply, "適用", 5, 20, 40, 14, 0},
  };
  RegisterDialogTemplate(panel);

  // Copied after form is registered, so the copy keeps form's controls and changes only the id and
  // one added button.
  DialogTemplate withDefault = form;
  withDefault.id = kDefaultButtonTemplate;
  withDefault.controls.push_back(
      {ControlKind::PushButton, kDefault, "決定", 95, 70, 40, 14, kDefaultButton});
  RegisterDialogTemplate(withDefault);

  // Only the id differs from form, so the style stays top, with no kVisible.
  DialogTemplate hidden = form;
  hidden.id = kHiddenPopupTemplate;
  RegisterDialogTemplate(hidden);
}

}  // namespace ui::testing
