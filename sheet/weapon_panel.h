#pragma once
// A read-only child window that shows one weapon selection under a slot
// label and keeps a copy of it. The copy, not the controls, is the panel's
// value: GetSelection hands it back exactly as it was given.
#include <string>

#include "sheet/weapon_selection.h"
#include "ui/dialog.h"

class WeaponPanel : public ui::Dialog {
public:
    explicit WeaponPanel(ui::Dialog* parent);
    ~WeaponPanel() override;

    // Keeps the selection and shows it.
    void ShowSelection(WeaponSelection selection);
    // Sets the slot label, then shows the selection as an empty slot: the
    // copy the panel keeps has the weapon key (-1, -1, -1, -1).
    void ShowWithLabel(std::string label, WeaponSelection selection);
    WeaponSelection GetSelection() const;

    void DoDataExchange(ui::DataExchange& dx) override;
    const ui::MessageMap& GetMessageMap() const override;

    // What the controls show; they only carry text to and from the edits.
    std::string label;
    std::string name;
    std::string weaponType;
    std::string attackType;
    std::string materialText;
    int range = 0;
    double spellPowerAdjustment = 0;
    double physicalAttack = 0;
    double physicalBonus = 0;
    double magicAttack = 0;
    double magicBonus = 0;
    double fireAttack = 0;
    double fireBonus = 0;
    double lightningAttack = 0;
    double lightningBonus = 0;
    double critical = 0;
    std::string gradeLetters[4];
    double bleedEffect = 0;
    double poisonEffect = 0;
    double whiteEffect = 0;
    double blackEffect = 0;
    double physicalCut = 0;
    double magicCut = 0;
    double fireCut = 0;
    double lightningCut = 0;
    double stability = 0;
    int requirements[4] = {0, 0, 0, 0};
    double durability = 0;
    double weight = 0;

    // The selection last shown, weapon key included.
    WeaponSelection selection;
};
