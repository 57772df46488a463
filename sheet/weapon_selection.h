#pragma once
// One chosen weapon: every text and figure a weapon info panel shows, already
// computed, and the four list positions (the weapon key) that identify it in
// the catalogue, in the weapon picker and in the build file. A plain value:
// every owner keeps its own copy.
#include <string>

class WeaponSelection {
public:
    WeaponSelection() = default;
    WeaponSelection(const WeaponSelection&) = default;
    WeaponSelection& operator=(const WeaponSelection&) = default;
    virtual ~WeaponSelection();

    // Sum of the four attacks and their bonuses, unrounded; callers truncate
    // it for the slot's total attack.
    double GetTotalAttack() const;

    std::string name = "-";           // "-" means the slot holds no weapon
    std::string weaponType = "-";
    std::string attackType = "-";
    std::string materialText = "-";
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
    std::string gradeLetters[4] = {"-", "-", "-", "-"};  // strength, dexterity, intelligence, faith
    double bleedEffect = 0;
    double poisonEffect = 0;
    double whiteEffect = 0;
    double blackEffect = 0;
    double physicalCut = 0;
    double magicCut = 0;
    double fireCut = 0;
    double lightningCut = 0;
    double stability = 0;
    int requirements[4] = {0, 0, 0, 0};  // strength, dexterity, intelligence, faith
    double durability = 0;
    double weight = 0;
    // The weapon key; -1 in all four marks a slot shown empty.
    int categoryIndex = 0;
    int weaponIndex = 0;
    int pathIndex = 0;
    int levelIndex = 0;
};
