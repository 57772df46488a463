/*
 * A modal weapon picker with four cascading lists: category, weapon, path and level. Changing a
 * list refills the next one, selects an item in it and calls its handler, so every change ends in
 * ComputeWeapon. ComputeWeapon composes into selection and redraws the preview panel, a child
 * window created in OnInitDialog and destroyed in OnDestroy. lastComposed records whether the
 * current key composed, and "決定" stores the key and closes only when it did. SelectAndCompute
 * computes a given key directly, without running the cascade.
 */
#include "equipment/weapon/weapon_picker_dialog.h"

#include <algorithm>

#include "equipment/weapon/weapon_lists.h"
#include "equipment/weapon/weapon_picker_template.h"
#include "ui/data_exchange.h"
#include "ui/dialog_template.h"
#include "ui/message_map.h"

namespace {

constexpr int kCategoryListId = 1111;
constexpr int kWeaponListId = 1112;
constexpr int kPathListId = 1113;
constexpr int kLevelListId = 1114;
constexpr int kDecideButtonId = 1115;
// The preview child is made from this separate template.
constexpr int kPreviewTemplateId = 129;

// Where the preview lies in the picker, in pixels of its client area, as laid
// out for a dialog font of base units 7 by 12; a larger font grows it alike,
// so that the whole panel stays in view.
constexpr int kPreviewX = 443, kPreviewY = 0, kPreviewWidth = 223, kPreviewHeight = 500;
// The font base units the preview rectangle was laid out for; ScaleFixedPixels rescales it to the
// dialog's actual font.
constexpr int kPreviewBaseUnitX = 7, kPreviewBaseUnitY = 12;

// Deletes from the last item to the first, so deleting never shifts the index of an item still to
// be removed.
void EmptyList(ui::ListBox& list) {
  for (int i = list.GetCount() - 1; i >= 0; --i) list.DeleteString(i);
}

void AppendAll(ui::ListBox& list, const std::vector<std::string>& items) {
  for (const auto& item : items) list.InsertString(-1, item);
}

}  // namespace

// Registers the template only when it is missing; registering runs once per process at most from
// here.
WeaponPickerDialog::WeaponPickerDialog(ui::Dialog* parent)
    : Dialog(kWeaponPickerTemplateId, parent), previewPanel(nullptr) {
  // The picker brings its own template, so whoever builds one can open it.
  if (ui::FindDialogTemplate(kWeaponPickerTemplateId) == nullptr) RegisterWeaponPickerTemplate();
}

WeaponPickerDialog::~WeaponPickerDialog() = default;

void WeaponPickerDialog::SetAttributes(int strength, int dexterity, int intelligence, int faith,
                                       int humanity) {
  attributes = {strength, dexterity, intelligence, faith, humanity};
}

void WeaponPickerDialog::SetSelection(WeaponSelection seeded) { selection = seeded; }

WeaponSelection WeaponPickerDialog::GetSelection() const { return selection; }

// Binds the four lists to their controls and exchanges the five attribute figures shown as text
// fields 1032 to 1037.
void WeaponPickerDialog::DoDataExchange(ui::DataExchange& dx) {
  ui::DDX_Control(dx, kLevelListId, levelList);
  ui::DDX_Control(dx, kPathListId, pathList);
  ui::DDX_Control(dx, kWeaponListId, weaponList);
  ui::DDX_Control(dx, kCategoryListId, categoryList);
  ui::DDX_Text(dx, 1037, shownStrength);
  ui::DDX_Text(dx, 1036, shownDexterity);
  ui::DDX_Text(dx, 1034, shownIntelligence);
  ui::DDX_Text(dx, 1033, shownFaith);
  ui::DDX_Text(dx, 1032, shownHumanity);
}

const ui::MessageMap& WeaponPickerDialog::GetMessageMap() const {
  // Built once and chained to the base dialog's map, so unhandled messages reach Dialog.
  static const ui::MessageMap map(
      Dialog::GetMessageMap(),
      {
          ui::MapClicked(kDecideButtonId, &WeaponPickerDialog::OnDecide),
          ui::MapNotify(ui::LBN_SELCHANGE, kCategoryListId,
                        &WeaponPickerDialog::OnSelchangeCategoryList),
          ui::MapNotify(ui::LBN_SELCHANGE, kWeaponListId, &WeaponPickerDialog::OnSelchangeWeaponList),
          ui::MapNotify(ui::LBN_SELCHANGE, kPathListId, &WeaponPickerDialog::OnSelchangePathList),
          ui::MapNotify(ui::LBN_SELCHANGE, kLevelListId, &WeaponPickerDialog::OnSelchangeLevelList),
          ui::MapMessage(ui::WM_DESTROY, &WeaponPickerDialog::OnDestroy),
      });
  return map;
}

bool WeaponPickerDialog::OnInitDialog() {
  Dialog::OnInitDialog();

  // The preview is a separate child dialog, so its position has to be set by hand.
  previewPanel.Create(kPreviewTemplateId, this);
  const ui::Rect preview = ScaleFixedPixels(
      {kPreviewX, kPreviewY, kPreviewX + kPreviewWidth, kPreviewY + kPreviewHeight},
      kPreviewBaseUnitX, kPreviewBaseUnitY);
  previewPanel.MoveWindow(preview.left, preview.top, preview.Width(), preview.Height(), false);
  previewPanel.ShowWindow(ui::SW_SHOW);

  AppendAll(categoryList, {vocabulary.CategoryNameTable.begin(), vocabulary.CategoryNameTable.end()});
  categoryList.SetCurSel(0);
  // Emptied and refilled by the cascade below.
  pathList.InsertString(-1, "作成中");

  // Restore the seeded key list by list. A part a list does not hold is
  // refused by it, and the list keeps position 0. A negative part would
  // clear the list's selection, so it is taken as 0, as the select buttons
  // seed it.
  categoryList.SetCurSel(std::max(0, selection.categoryIndex));
  // Each handler refills the next list, so a list's seeded position can only be set after its
  // handler has run; setting the weapon before OnSelchangeCategoryList would be lost when that
  // list is rebuilt.
  OnSelchangeCategoryList();
  weaponList.SetCurSel(std::max(0, selection.weaponIndex));
  OnSelchangeWeaponList();
  pathList.SetCurSel(std::max(0, selection.pathIndex));
  OnSelchangePathList();
  levelList.SetCurSel(std::max(0, selection.levelIndex));
  OnSelchangeLevelList();

  // Reads the controls into the members first, so that writing back after setting the attributes
  // leaves the other bound values as they are.
  UpdateData(true);
  shownStrength = attributes[0];
  shownDexterity = attributes[1];
  shownIntelligence = attributes[2];
  shownFaith = attributes[3];
  shownHumanity = attributes[4];
  UpdateData(false);
  return true;
}

// A new category rebuilds the weapon list, starts it at its first weapon and carries on down the
// cascade.
void WeaponPickerDialog::OnSelchangeCategoryList() {
  const int category = categoryList.GetCurSel();
  EmptyList(weaponList);
  AppendAll(weaponList, equipment::WeaponListItems(vocabulary, category));
  weaponList.SetCurSel(0);
  OnSelchangeWeaponList();
}

void WeaponPickerDialog::OnSelchangeWeaponList() {
  const int category = categoryList.GetCurSel();
  const int weapon = weaponList.GetCurSel();
  EmptyList(pathList);
  // The weapon's material decides which paths are offered.
  const int material = weaponCatalog.GetUpgradeMaterial(category, weapon);
  AppendAll(pathList, equipment::PathListItems(vocabulary, material));
  pathList.SetCurSel(0);
  OnSelchangePathList();
}

void WeaponPickerDialog::OnSelchangePathList() {
  const int category = categoryList.GetCurSel();
  const int weapon = weaponList.GetCurSel();
  const int path = pathList.GetCurSel();
  // Read before the list is emptied; a list with no selection counts as level 0.
  const int previousLevel = std::max(0, levelList.GetCurSel());
  const int material = weaponCatalog.GetUpgradeMaterial(category, weapon);
  EmptyList(levelList);
  AppendAll(levelList, equipment::LevelListItems(vocabulary, material, category, path));
  // Keep the level where the new list has it, else its last level.
  const int count = levelList.GetCount();
  // If the previous level is +5 and the new list holds three levels, +2 (position 2) is selected.
  // An empty list gets no selection; that happens only for a material outside the tables, which
  // ComposeWeapon refuses before looking at the level.
  if (count > 0) levelList.SetCurSel(std::min(previousLevel, count - 1));
  OnSelchangeLevelList();
}

void WeaponPickerDialog::OnSelchangeLevelList() {
  // Composes from the lists' current positions.
  ComputeWeapon(categoryList.GetCurSel(), weaponList.GetCurSel(), pathList.GetCurSel(),
                levelList.GetCurSel());
}

void WeaponPickerDialog::ComputeWeapon(int category, int weapon, int path, int level) {
  switch (equipment::ComposeWeapon(weaponCatalog, vocabulary, category, weapon, path, level,
                                   attributes, selection)) {
    case equipment::Composition::Composed:
      // ComposeWeapon has already written the composed weapon into selection; the preview shows
      // that result.
      lastComposed = true;
      previewPanel.ShowSelection(selection);
      break;
    case equipment::Composition::NoPathData:
      // The level list says "不可": show nothing rather than the weapon
      // before it, and let "決定" store nothing.
      lastComposed = false;
      previewPanel.ShowSelection(WeaponSelection());
      break;
    case equipment::Composition::EmptyRecord:
    // Both selection and the preview keep showing the last weapon that composed.
    case equipment::Composition::OutOfRange:
      lastComposed = false;
      break;
  }
}

void WeaponPickerDialog::OnDecide() {
  // Closes only on a key that composed, so the stored key always matches the figures in selection.
  if (!lastComposed) return;
  // ComposeWeapon leaves the key fields alone, so they are set here from the lists.
  selection.categoryIndex = categoryList.GetCurSel();
  selection.weaponIndex = weaponList.GetCurSel();
  selection.pathIndex = pathList.GetCurSel();
  selection.levelIndex = levelList.GetCurSel();
  decided = true;
  OnOK();
}

void WeaponPickerDialog::OnDestroy() {
  Dialog::OnDestroy();
  // The preview is a separate window and is destroyed along with the picker.
  previewPanel.DestroyWindow();
}

// Sets each list's position and calls none of the change handlers, so the lists' contents stay as
// they were. ComputeWeapon is given the key directly rather than reading it back from the lists.
WeaponSelection WeaponPickerDialog::SelectAndCompute(int category, int weapon, int path,
                                                     int level) {
  categoryList.SetCurSel(category);
  weaponList.SetCurSel(weapon);
  pathList.SetCurSel(path);
  levelList.SetCurSel(level);
  // Stored before composing, because ComposeWeapon copies selection and so carries the key into
  // the result.
  selection.categoryIndex = category;
  selection.weaponIndex = weapon;
  selection.pathIndex = path;
  selection.levelIndex = level;
  ComputeWeapon(category, weapon, path, level);
  if (!lastComposed) {
    // On any failure the caller gets a blank selection whose four key parts are -1, rather than
    // the previous weapon.
    selection = WeaponSelection();
    selection.categoryIndex = selection.weaponIndex = selection.pathIndex =
        selection.levelIndex = -1;
  }
  return GetSelection();
}
