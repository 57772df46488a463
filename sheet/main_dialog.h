#pragma once
// The character sheet: the main window. It owns the character (class,
// level, attributes, level cost, level-up log), every figure the sheet shows,
// the character tables, the eight info panels, the two blank selections a
// cleared slot shows and its own weapon catalogue. Every figure is a member
// bound to a read-only edit; each operation reads the controls into the
// members, works, and writes them back, so doubles pass through their
// 15-digit text between steps.
#include <array>
#include <memory>
#include <string>

#include "buildfile/build_file_dialog.h"
#include "catalog/weapon_catalog.h"
#include "equipment/weapon/weapon_picker_dialog.h"
#include "sheet/armour_panel.h"
#include "sheet/armour_selection.h"
#include "sheet/equipment_slot.h"
#include "sheet/model/attribute.h"
#include "sheet/model/derived_figures.h"
#include "sheet/model/level_cost_table.h"
#include "sheet/model/level_up_log.h"
#include "sheet/model/ring_table.h"
#include "sheet/model/starting_class_table.h"
#include "sheet/weapon_panel.h"
#include "sheet/weapon_selection.h"
#include "ui/combo_box.h"
#include "ui/dialog.h"
#include "ui/icon.h"

class MainDialog : public ui::Dialog, public SheetFigures {
public:
    explicit MainDialog(ui::Dialog* parent = nullptr);
    ~MainDialog() override;

    void DoDataExchange(ui::DataExchange& dx) override;
    const ui::MessageMap& GetMessageMap() const override;
    bool OnInitDialog() override;

    // Window messages.
    void OnPaint();
    ui::Icon OnQueryDragIcon();
    void OnDestroy();
    // Only a request to close the window ends it; Enter and Esc do not.
    void OnClose();
    void OnOK() override;
    void OnCancel() override;

    // Class choice and attribute editing.
    void ApplyStartingClass(int classRow);
    void OnSelchangeClass();
    void OnRaiseVitality();
    void OnLowerVitality();
    void OnRaiseAttunement();
    void OnLowerAttunement();
    void OnRaiseEndurance();
    void OnLowerEndurance();
    void OnRaiseStrength();
    void OnLowerStrength();
    void OnRaiseDexterity();
    void OnLowerDexterity();
    void OnRaiseResistance();
    void OnLowerResistance();
    void OnRaiseIntelligence();
    void OnLowerIntelligence();
    void OnRaiseFaith();
    void OnLowerFaith();
    void OnRaiseHumanity();
    void OnLowerHumanity();

    // Derived figures and the ring boxes (main_dialog_figures.cpp).
    void RecomputeAll();
    void UpdateEquipLoad();
    void RefreshWeapons();
    void OnSelchangeRing1();
    void OnSelchangeRing2();

    // Slot clearing (main_dialog_clear.cpp).
    void OnClearRightWeapon1();
    void OnClearRightWeapon2();
    void OnClearLeftWeapon1();
    void OnClearLeftWeapon2();
    void OnClearHead();
    void OnClearChest();
    void OnClearHands();
    void OnClearLegs();

    // Weapon and armour select buttons (equipment/).
    void OnSelectRightWeapon1();
    void OnSelectRightWeapon2();
    void OnSelectLeftWeapon1();
    void OnSelectLeftWeapon2();
    void OnSelectArmour();

    // Build file buttons (buildfile/).
    void OnSaveBuild();
    void OnLoadBuild();

    // The three boxes, attached by the first data exchange.
    ui::ComboBox ring2Box;
    ui::ComboBox ring1Box;
    ui::ComboBox classBox;

    // The class, the attributes and the derived figures the figure steps
    // work on are the SheetFigures members this window inherits; these are
    // the rest of the character.
    int level = 0;
    int strength = 0;
    int dexterity = 0;
    int intelligence = 0;
    int faith = 0;
    int totalAtLevel1 = 0;
    int levelCost = 0;
    int totalAttack[kWeaponSlotCount] = {0, 0, 0, 0};  // by WeaponSlot
    std::string armourNames[kArmourSlotCount];          // by ArmourSlot
    std::string ringDescriptionText;

    ui::Icon icon;
    // Created by OnInitDialog, destroyed and freed by OnDestroy.
    std::unique_ptr<WeaponPanel> weaponPanels[kWeaponSlotCount];  // by WeaponSlot
    std::unique_ptr<ArmourPanel> armourPanels[kArmourSlotCount];  // by ArmourSlot
    std::string classNames[kClassCount];
    StartingClassTable startingClassTable;
    // Asks for the file to save to or load from.
    BuildFileDialog buildFileDialog;
    // The blanks a cleared slot shows; never changed.
    const WeaponSelection emptyWeaponSelection;
    const ArmourSelection emptyArmourSelection;
    // Recomputes the chosen weapons after an attribute change.
    catalog::WeaponCatalog weaponCatalog;
    // A weapon picker the window holds but never shows.
    WeaponPickerDialog weaponPicker;
    // Heap tables: allocated by OnInitDialog, freed by OnDestroy.
    std::unique_ptr<std::array<std::string, kRingCount>> ringDescriptions;  // ring r at r - 1
    std::unique_ptr<LevelUpLog> levelUpLog;
    std::unique_ptr<LevelCostTable> levelCostTable;

private:
    int& AttributeValue(Attribute attribute);
    void RaiseAttribute(Attribute attribute);
    void LowerAttribute(Attribute attribute);
    void CreatePanels();
    void LayPanelsOverFrames();
};
