#pragma once

// The armour picker: for each armour slot a list of pieces, a list of the
// chosen piece's upgrade levels and a live preview. It is seeded with the
// four slots' selections before its window exists and hands back what "選択"
// (or Enter) confirmed. It can also be driven with its window hidden
// (SelectAndCompute), as the build-file loader does.

#include <string>
#include <vector>

#include "equipment/armour/armour_table_entry.h"
#include "equipment/armour/armour_tables.h"
#include "sheet/armour_panel.h"
#include "sheet/armour_selection.h"
#include "sheet/equipment_slot.h"
#include "ui/dialog.h"
#include "ui/list_box.h"

class ArmourPickerDialog : public ui::Dialog {
 public:
  explicit ArmourPickerDialog(ui::Dialog* parent = nullptr);
  ~ArmourPickerDialog() override;

  // Seeds an ArmourSlot before the window is created.
  void SetArmour(ArmourSelection selection, int slot);
  // A copy of the slot's selection as the picker left it.
  ArmourSelection GetArmour(int slot) const;
  // Computes the slot for that row and level and returns a copy of its
  // selection, positions included. Needs the window (hidden will do).
  ArmourSelection SelectAndCompute(int slot, int item, int level);

  bool OnInitDialog() override;
  // "選択" and Enter: stores the eight list positions, then ends with IDOK.
  void OnOK() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  const ui::MessageMap& GetMessageMap() const override;

 private:
  using Table = std::vector<equipment::ArmourTableEntry>;
  using Names = std::vector<std::string>;

  void OnSelchangeHeadList() { OnSelchangeItemList(Head); }
  void OnSelchangeChestList() { OnSelchangeItemList(Chest); }
  void OnSelchangeHandsList() { OnSelchangeItemList(Hands); }
  void OnSelchangeLegsList() { OnSelchangeItemList(Legs); }
  void OnSelchangeHeadLevelList() { OnSelchangeLevelList(Head); }
  void OnSelchangeChestLevelList() { OnSelchangeLevelList(Chest); }
  void OnSelchangeHandsLevelList() { OnSelchangeLevelList(Hands); }
  void OnSelchangeLegsLevelList() { OnSelchangeLevelList(Legs); }

  // A new piece: rebuild its level list, keeping the level where it can.
  void OnSelchangeItemList(int slot);
  void OnSelchangeLevelList(int slot);
  void RefillLevelList(ui::ListBox& levelList, int materialKind);
  // Writes the slot's name, figures and material kind; leaves its positions.
  void ComputeArmour(int slot, int item, int level, const Table& table, const Names& names);

  ui::ListBox& ItemList(int slot);
  ui::ListBox& LevelList(int slot);
  Table& SlotTable(int slot);
  Names& SlotNames(int slot);

  ui::ListBox legsLevelList;   // 1127
  ui::ListBox legsList;        // 1126
  ui::ListBox handsLevelList;  // 1125
  ui::ListBox handsList;       // 1124
  ui::ListBox chestLevelList;  // 1123
  ui::ListBox chestList;       // 1122
  ui::ListBox headLevelList;   // 1121
  ui::ListBox headList;        // 1120
  ArmourPanel previewPanels[kArmourSlotCount] = {ArmourPanel(nullptr), ArmourPanel(nullptr),
                                                 ArmourPanel(nullptr), ArmourPanel(nullptr)};
  ArmourSelection selections[kArmourSlotCount];
  // Filled from the built-in tables when the window is created.
  Names headNames;
  Table headTable;
  Names chestNames;
  Table chestTable;
  Names handsNames;
  Table handsTable;
  Names legsNames;
  Table legsTable;
  equipment::ArmourFactorTable defenceFactors{};
  equipment::ArmourFactorTable resistanceFactors{};
};
