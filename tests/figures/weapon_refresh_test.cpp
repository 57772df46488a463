// The weapon refresh after an attribute change, on real catalogue records
// with the bonuses their worked examples give.
#include "sheet/model/weapon_refresh.h"

#include <gtest/gtest.h>

#include "sheet/weapon_selection.h"

namespace {

// Builds a selection as a picker would leave it, with every bonus and the spell-power adjustment
// set to 999 so that any field RefreshWeapon rewrites shows up. Critical, weight and the first
// requirement get values the tests then expect to stay unchanged.
WeaponSelection Chosen(const char* name, int category, int weapon, int path, int level)
{
    WeaponSelection s;
    s.name = name;
    s.categoryIndex = category;
    s.weaponIndex = weapon;
    s.pathIndex = path;
    s.levelIndex = level;
    // Figures as a picker left them, stale bonuses included.
    s.physicalBonus = s.magicBonus = s.fireBonus = s.lightningBonus = 999;
    s.spellPowerAdjustment = 999;
    s.critical = 100;
    s.weight = 3;
    s.requirements[0] = 10;
    return s;
}

// One catalogue weapon, the attacks the picker gave it, the attributes to refresh for, and the
// expected bonuses, spell-power adjustment and truncated total after the refresh.
struct RefreshCase {
    const char* what;
    WeaponSelection chosen;
    double attacks[4];  // physical, magic, fire, lightning as the picker computed them
    WeaponAttributes attributes;
    double bonuses[4];
    double spellPower;
    int total;
};

const catalog::WeaponCatalog& Catalog()
{
    // Built once on first use and shared by every case and test.
    static const catalog::WeaponCatalog c;
    return c;
}

TEST(WeaponRefresh, RewritesBonusesAndSpellPowerOnly)
{
    const RefreshCase cases[] = {
        // ロングソード +0: strength 16, dexterity 10 give physical 11; 80 + 11.
        {"long sword", Chosen("ロングソード", 1, 1, 0, 0), {80, 0, 0, 0}, {16, 10, 9, 9, 0},
         {11, 0, 0, 0}, 0, 91},
        // Magic path +10 with intelligence 30: physical 6, magic 70; 100 + 6 + 150 + 70.
        {"long sword magic +10", Chosen("ロングソード魔法+10", 1, 1, 8, 10), {100, 150, 0, 0},
         {16, 10, 30, 8, 0}, {6, 70, 0, 0}, 0, 326},
        // Chaos +5 follows humanity: physical 37, fire 42 at humanity 10.
        {"long sword chaos +5", Chosen("ロングソード混沌+5", 1, 1, 7, 5), {50, 0, 60.5, 0},
         {16, 10, 8, 8, 10}, {37, 0, 42, 0}, 0, 189},
        // デーモンの杖: physical -30, fire 10, spell-power adjustment 106; 110 - 30 + 80.5 + 10.
        {"demon staff", Chosen("デーモンの杖", 17, 4, 0, 0), {110, 0, 80.5, 0}, {12, 10, 10, 8, 0},
         {-30, 0, 10, 0}, 106, 170},
    };
    for (const RefreshCase& c : cases) {
        WeaponSelection s = c.chosen;
        s.physicalAttack = c.attacks[0];
        s.magicAttack = c.attacks[1];
        s.fireAttack = c.attacks[2];
        s.lightningAttack = c.attacks[3];
        // Taken after the attacks are set, so the comparison below also covers the attacks.
        const WeaponSelection before = s;
        // Starts at -1 so that a refresh that leaves the total unwritten fails the check.
        int total = -1;
        ASSERT_TRUE(RefreshWeapon(Catalog(), c.attributes, s, total)) << c.what;
        EXPECT_EQ(s.physicalBonus, c.bonuses[0]) << c.what;
        EXPECT_EQ(s.magicBonus, c.bonuses[1]) << c.what;
        EXPECT_EQ(s.fireBonus, c.bonuses[2]) << c.what;
        EXPECT_EQ(s.lightningBonus, c.bonuses[3]) << c.what;
        EXPECT_EQ(s.spellPowerAdjustment, c.spellPower) << c.what;
        EXPECT_EQ(total, c.total) << c.what;
        // Everything else stays as the picker left it.
        WeaponSelection rest = s;
        // Only the bonuses and the spell-power adjustment may change; the fields compared below
        // must match the copy taken before the refresh.
        rest.physicalBonus = before.physicalBonus;
        rest.magicBonus = before.magicBonus;
        rest.fireBonus = before.fireBonus;
        rest.lightningBonus = before.lightningBonus;
        rest.spellPowerAdjustment = before.spellPowerAdjustment;
        EXPECT_EQ(rest.name, before.name);
        EXPECT_EQ(rest.physicalAttack, before.physicalAttack);
        EXPECT_EQ(rest.fireAttack, before.fireAttack);
        EXPECT_EQ(rest.critical, before.critical);
        EXPECT_EQ(rest.weight, before.weight);
        EXPECT_EQ(rest.requirements[0], before.requirements[0]);
        EXPECT_EQ(rest.pathIndex, before.pathIndex);
        EXPECT_EQ(rest.levelIndex, before.levelIndex);
    }
}

TEST(WeaponRefresh, LeavesEmptySlotsAndUnusableAttributesAlone)
{
    WeaponSelection empty;
    // All four indices at -1 mark an empty slot, so the refresh returns false and leaves the stale
    // bonus 5 and the total 7 alone.
    empty.categoryIndex = empty.weaponIndex = empty.pathIndex = empty.levelIndex = -1;
    empty.physicalBonus = 5;
    int total = 7;
    EXPECT_FALSE(RefreshWeapon(Catalog(), {16, 10, 9, 9, 0}, empty, total));
    EXPECT_EQ(empty.physicalBonus, 5);
    EXPECT_EQ(total, 7);

    // Each set has one attribute out of range: strength 7, dexterity 51, intelligence 0, faith 60,
    // or humanity -1. Each is refused, and the 999 bonus and the total stay.
    for (const WeaponAttributes& a : {WeaponAttributes{7, 10, 9, 9, 0}, {16, 51, 9, 9, 0},
                                      {16, 10, 0, 9, 0}, {16, 10, 9, 60, 0},
                                      {16, 10, 9, 9, -1}}) {
        WeaponSelection s = Chosen("ロングソード", 1, 1, 0, 0);
        EXPECT_FALSE(RefreshWeapon(Catalog(), a, s, total));
        EXPECT_EQ(s.physicalBonus, 999);
        EXPECT_EQ(total, 7);
    }
    WeaponSelection s = Chosen("ロングソード", 1, 1, 0, 0);
    // The values just inside those limits are accepted: strength and intelligence 8, dexterity and
    // faith 50, humanity 99.
    EXPECT_TRUE(RefreshWeapon(Catalog(), {8, 50, 8, 50, 99}, s, total));
}

}  // namespace
