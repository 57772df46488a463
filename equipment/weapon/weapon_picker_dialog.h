#pragma once

// The weapon picker: category, weapon, upgrade path and upgrade level in
// four linked lists, with a live preview of the weapon's figures for the
// five attributes its caller gives. Seed it (SetAttributes, SetSelection)
// before its window exists; read the result with GetSelection. Run modally
// by the main window's select buttons, or driven hidden through
// SelectAndCompute by the build-file loader.

#include "catalog/weapon_catalog.h"
#include "equipment/weapon/weapon_composition.h"
#include "equipment/weapon/weapon_vocabulary.h"
#include "sheet/weapon_panel.h"
#include "sheet/weapon_selection.h"
#include "ui/dialog.h"
#include "ui/list_box.h"

class WeaponPickerDialog : public ui::Dialog {
 public:
  explicit WeaponPickerDialog(ui::Dialog* parent = nullptr);
  ~WeaponPickerDialog() override;

  // The attributes every figure is computed for: strength, dexterity,
  // intelligence, faith, humanity.
  void SetAttributes(int strength, int dexterity, int intelligence, int faith, int humanity);
  void SetSelection(WeaponSelection selection);
  WeaponSelection GetSelection() const;
  // True once "決定" has stored the lists' weapon: the only ending after
  // which the caller takes the result. Enter elsewhere, Esc and the close
  // box end the picker without it.
  bool WasDecided() const { return decided; }

  // Sets the key and computes it without any list handler, for a hidden
  // picker whose window exists. A key the picker cannot compose (one its
  // lists could not show, or a crossbow or shield on a path without
  // figures) gives the cleared slot: "-", every figure 0, key -1.
  WeaponSelection SelectAndCompute(int category, int weapon, int path, int level);

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  const ui::MessageMap& GetMessageMap() const override;

 private:
  void OnDecide();
  void OnDestroy();
  void OnSelchangeCategoryList();
  void OnSelchangeWeaponList();
  void OnSelchangePathList();
  void OnSelchangeLevelList();
  void ComputeWeapon(int category, int weapon, int path, int level);

  ui::ListBox levelList;     // 1114
  ui::ListBox pathList;      // 1113
  ui::ListBox weaponList;    // 1112
  ui::ListBox categoryList;  // 1111
  int shownStrength = 0;     // the five read-only edits; display only
  int shownDexterity = 0;
  int shownIntelligence = 0;
  int shownFaith = 0;
  int shownHumanity = 0;
  WeaponSelection selection;  // the working selection, seeded and handed back
  catalog::WeaponCatalog weaponCatalog;
  WeaponPanel previewPanel;
  equipment::WeaponVocabulary vocabulary;
  equipment::WeaponAttributes attributes{};
  // Whether the last computation composed its weapon; "決定" stores
  // nothing otherwise.
  bool lastComposed = false;
  bool decided = false;
};
