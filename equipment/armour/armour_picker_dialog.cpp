#include "equipment/armour/armour_picker_dialog.h"

#include "equipment/armour/armour_figures.h"
#include "equipment/armour/armour_levels.h"
#include "equipment/armour/armour_picker_template.h"
#include "equipment/armour/armour_position.h"
#include "resources/sheet_templates.h"
#include "ui/data_exchange.h"
#include "ui/message_map.h"

namespace {

// Where each slot's preview stands, in pixels of the picker's client area.
// They were laid out for a template font with dialog base units of 7 by 12
// pixels, on which they fill the space above the lists exactly (the picker
// is 816 pixels wide, its lists start 173 pixels down). A larger font grows
// them alike, so that each preview still shows its whole panel; they never
// shrink below these pixels.
struct PreviewPlace {
  int x, y, width, height;
};
constexpr PreviewPlace kPreviewPlaces[kArmourSlotCount] = {
    {1, 20, 201, 153}, {204, 20, 201, 153}, {407, 20, 201, 153}, {610, 20, 201, 153}};
constexpr int kPlaceBaseUnitX = 7;
constexpr int kPlaceBaseUnitY = 12;

}  // namespace

ArmourPickerDialog::ArmourPickerDialog(ui::Dialog* parent)
    : Dialog(kArmourPickerTemplateId, parent) {
  RegisterArmourPickerTemplate();
}

ArmourPickerDialog::~ArmourPickerDialog() = default;

void ArmourPickerDialog::SetArmour(ArmourSelection selection, int slot) {
  selections[slot] = selection;
}

ArmourSelection ArmourPickerDialog::GetArmour(int slot) const { return selections[slot]; }

void ArmourPickerDialog::DoDataExchange(ui::DataExchange& dx) {
  Dialog::DoDataExchange(dx);
  ui::DDX_Control(dx, 1127, legsLevelList);
  ui::DDX_Control(dx, 1126, legsList);
  ui::DDX_Control(dx, 1125, handsLevelList);
  ui::DDX_Control(dx, 1124, handsList);
  ui::DDX_Control(dx, 1123, chestLevelList);
  ui::DDX_Control(dx, 1122, chestList);
  ui::DDX_Control(dx, 1121, headLevelList);
  ui::DDX_Control(dx, 1120, headList);
}

const ui::MessageMap& ArmourPickerDialog::GetMessageMap() const {
  static const ui::MessageMap map(Dialog::GetMessageMap(), {
      ui::MapNotify(ui::LBN_SELCHANGE, 1120, &ArmourPickerDialog::OnSelchangeHeadList),
      ui::MapNotify(ui::LBN_SELCHANGE, 1122, &ArmourPickerDialog::OnSelchangeChestList),
      ui::MapNotify(ui::LBN_SELCHANGE, 1124, &ArmourPickerDialog::OnSelchangeHandsList),
      ui::MapNotify(ui::LBN_SELCHANGE, 1126, &ArmourPickerDialog::OnSelchangeLegsList),
      ui::MapNotify(ui::LBN_SELCHANGE, 1121, &ArmourPickerDialog::OnSelchangeHeadLevelList),
      ui::MapNotify(ui::LBN_SELCHANGE, 1123, &ArmourPickerDialog::OnSelchangeChestLevelList),
      ui::MapNotify(ui::LBN_SELCHANGE, 1125, &ArmourPickerDialog::OnSelchangeHandsLevelList),
      ui::MapNotify(ui::LBN_SELCHANGE, 1127, &ArmourPickerDialog::OnSelchangeLegsLevelList),
  });
  return map;
}

bool ArmourPickerDialog::OnInitDialog() {
  Dialog::OnInitDialog();

  for (int slot : {Chest, Head, Hands, Legs}) {
    const equipment::ArmourSlotTable& builtIn = equipment::BuiltInArmourTable(slot);
    SlotNames(slot) = builtIn.names;
    for (const std::string& name : builtIn.names) ItemList(slot).InsertString(-1, name);
    ItemList(slot).SetCurSel(0);
    SlotTable(slot) = builtIn.rows;
  }
  defenceFactors = equipment::BuiltInArmourUpgradeFactors().defence;
  resistanceFactors = equipment::BuiltInArmourUpgradeFactors().resistance;

  for (ArmourPanel& preview : previewPanels) preview.Create(kArmourPanelTemplateId, this);
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    const PreviewPlace& place = kPreviewPlaces[slot];
    const ui::Rect r = ScaleFixedPixels(
        {place.x, place.y, place.x + place.width, place.y + place.height}, kPlaceBaseUnitX,
        kPlaceBaseUnitY);
    previewPanels[slot].MoveWindow(r.left, r.top, r.Width(), r.Height(), false);
  }
  for (ArmourPanel& preview : previewPanels) preview.ShowWindow(ui::SW_SHOW);

  // Restore each seed at a row of the slot's own table and a level of that
  // row's list, computing the slot once. A cleared slot (item -1), a row
  // beyond the table, or a level the piece does not offer (-1 included)
  // opens on the first entry instead.
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    const equipment::ArmourPosition seed = equipment::SettleArmourPosition(
        SlotTable(slot), selections[slot].itemIndex, selections[slot].levelIndex);
    ItemList(slot).SetCurSel(seed.item);
    RefillLevelList(LevelList(slot), static_cast<int>(SlotTable(slot)[seed.item].materialKind));
    LevelList(slot).SetCurSel(seed.level);
    OnSelchangeLevelList(slot);
  }
  return true;
}

void ArmourPickerDialog::OnSelchangeItemList(int slot) {
  ui::ListBox& levelList = LevelList(slot);
  const int item = ItemList(slot).GetCurSel();
  int old = levelList.GetCurSel();
  if (old < 0) old = 0;
  const Table& table = SlotTable(slot);
  const int row = equipment::SettleArmourPosition(table, item, 0).item;
  RefillLevelList(levelList, static_cast<int>(table[row].materialKind));
  if (old < levelList.GetCount()) levelList.SetCurSel(old);
  OnSelchangeLevelList(slot);
}

void ArmourPickerDialog::OnSelchangeLevelList(int slot) {
  ComputeArmour(slot, ItemList(slot).GetCurSel(), LevelList(slot).GetCurSel(), SlotTable(slot),
                SlotNames(slot));
}

void ArmourPickerDialog::RefillLevelList(ui::ListBox& levelList, int materialKind) {
  const int remembered = levelList.GetCurSel();
  for (int position = levelList.GetCount() - 1; position >= 0; --position) {
    levelList.DeleteString(position);
  }
  const int count = equipment::ArmourLevelCount(materialKind);
  for (int position = 0; position < count; ++position) {
    levelList.InsertString(-1, equipment::ArmourLevelText(materialKind, position));
  }
  // A piece that cannot be upgraded has one entry, always selected; a level
  // beyond the new list becomes its highest. Otherwise the caller selects.
  if (materialKind == static_cast<int>(ArmourMaterialKind::NotUpgradable)) {
    levelList.SetCurSel(0);
  } else if (remembered >= count) {
    levelList.SetCurSel(count - 1);
  }
}

void ArmourPickerDialog::ComputeArmour(int slot, int item, int level, const Table& table,
                                       const Names& names) {
  const equipment::ComputedArmour computed = equipment::ComputeArmourFigures(
      table, names, item, level, defenceFactors, resistanceFactors);
  ArmourSelection& selection = selections[slot];
  selection.name = computed.name;
  for (int i = 0; i < kArmourFigureCount; ++i) selection.figures[i] = computed.figures[i];
  selection.materialKind = computed.materialKind;
  previewPanels[slot].ShowSelection(selection);
}

ArmourSelection ArmourPickerDialog::SelectAndCompute(int slot, int item, int level) {
  // The tables arrive with the window; without them there is nothing to read.
  if (SlotTable(slot).empty()) return selections[slot];
  // A build file may hold any numbers: the slot is stored and computed at a
  // row of its table and a level that row offers, so that what is handed
  // back describes the piece it holds.
  const equipment::ArmourPosition position =
      equipment::SettleArmourPosition(SlotTable(slot), item, level);
  selections[slot].itemIndex = position.item;
  selections[slot].levelIndex = position.level;
  ItemList(slot).SetCurSel(position.item);
  LevelList(slot).SetCurSel(position.level);
  ComputeArmour(slot, position.item, position.level, SlotTable(slot), SlotNames(slot));
  return selections[slot];
}

void ArmourPickerDialog::OnOK() {
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    selections[slot].itemIndex = ItemList(slot).GetCurSel();
    selections[slot].levelIndex = LevelList(slot).GetCurSel();
  }
  Dialog::OnOK();
}

ui::ListBox& ArmourPickerDialog::ItemList(int slot) {
  ui::ListBox* lists[kArmourSlotCount] = {&headList, &chestList, &handsList, &legsList};
  return *lists[slot];
}

ui::ListBox& ArmourPickerDialog::LevelList(int slot) {
  ui::ListBox* lists[kArmourSlotCount] = {&headLevelList, &chestLevelList, &handsLevelList,
                                          &legsLevelList};
  return *lists[slot];
}

ArmourPickerDialog::Table& ArmourPickerDialog::SlotTable(int slot) {
  Table* tables[kArmourSlotCount] = {&headTable, &chestTable, &handsTable, &legsTable};
  return *tables[slot];
}

ArmourPickerDialog::Names& ArmourPickerDialog::SlotNames(int slot) {
  Names* names[kArmourSlotCount] = {&headNames, &chestNames, &handsNames, &legsNames};
  return *names[slot];
}
