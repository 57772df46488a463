#include "sheet/model/derived_figures.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

namespace {

// Places in ArmourFigures.
enum ArmourColumn {
    kPhysical, kStrike, kSlash, kThrust, kMagic, kFire, kLightning,
    kPoise, kBleed, kPoison, kCurse, kDurability, kWeight,
};

// Head-table rows and rings that change a figure.
constexpr int kHeadHp = 52;          // hit points x 1.15
constexpr int kHeadEquipLoad = 51;   // equipment load maximum x 1.15
constexpr int kHeadDiscovery = 57;   // item discovery + 200
constexpr int kRingHp = 1;
constexpr int kRingBleed = 3;
constexpr int kRingPoison = 4;
constexpr int kRingCurse = 5;
constexpr int kRingEquipLoad = 12;
constexpr int kRingPhysical = 14;
constexpr int kRingFire = 15;
constexpr int kRingLightning = 16;
constexpr int kRingMagic = 17;
constexpr int kRingAllDefences = 18;
constexpr int kRingHalfHp = 21;
constexpr int kRingSlot1 = 22;
constexpr int kRingSlot2 = 23;
constexpr int kRingPoise = 28;
constexpr int kRingDiscovery = 34;
constexpr int kRingFavour = 40;     // hit points, stamina and equipment load x 1.2

// ---- Chosen for this program (the game leaves these cases open) ----------
// Rule: an input that only a damaged build file can bring, and that would make
// a step read outside a table, leaves that step's figures as they were, just
// as the guarded steps do when their attribute is out of range.
//  - A log count above its 900 entries adds no growth (as a count of 0 does).
constexpr int kMostLogEntriesRead = LevelUpLog::kCapacity;
//  - Poison resistance looks up any resistance its table holds (0 to 100).
bool PoisonTableHolds(int resistance) { return StartingClassTable::IsTableIndex(resistance); }
//  - With no class there is no base to start from: every step that needs
//    the class, and the poison step that adds onto the defence step, keeps
//    its figures.
//  - Weapons refresh only for attributes the weapon formulas take (see
//    weapon_refresh.cpp).
// ---------------------------------------------------------------------------

// Truncation toward zero, kept a double. Adding 0.0 turns -0.0 into 0.0, so a
// truncated figure never shows "-0".
double Truncate(double value) { return std::trunc(value) + 0.0; }

// One data exchange of the main window: every double member takes the value
// of the text its edit shows. Integers pass through their text unchanged.
void ExchangeThroughText(SheetFigures& s)
{
    for (double* member : {&s.equipLoadMax, &s.equipLoadInUse,
                           &s.physicalDefence, &s.physicalDefenceBase,
                           &s.strikeDefence, &s.strikeDefenceBase,
                           &s.slashDefence, &s.slashDefenceBase,
                           &s.thrustDefence, &s.thrustDefenceBase,
                           &s.poisonResistance, &s.poisonResistanceBase,
                           &s.poise, &s.poiseBase,
                           &s.magicDefence, &s.magicDefenceBase,
                           &s.lightningDefence, &s.lightningDefenceBase,
                           &s.fireDefence, &s.fireDefenceBase}) {
        *member = PassThroughText(*member);
    }
}

// ---- Defence growth from the level-up log

enum class DefenceGroup { Physical, Magic, Fire, Lightning };
// Which codes a growth row serves; Any serves every code.
enum class GrowthCode { Other, Faith, Resistance, Any };

struct GrowthRow {
    DefenceGroup group;
    GrowthCode code;
    double steps[4];  // by band
};

constexpr GrowthRow kGrowthRows[] = {
#define GROWTH(group, code, band0, band1, band2, band3) \
    {DefenceGroup::group, GrowthCode::code, {band0, band1, band2, band3}},
#include "sheet/model/data/defence_growth.inc"
#undef GROWTH
};

int Band(double v)
{
    if (v < 70) return 0;
    if (v < 110) return 1;
    if (v < 120) return 2;
    return 3;
}

// The step of `group` for log code `code`: a group's own code (faith for
// magic, resistance for physical and fire) has a row of its own; every other
// code, including codes outside 0 to 2, takes the Other (or Any) row.
double GrowthStep(DefenceGroup group, int code, int band)
{
    const GrowthRow* fallback = nullptr;
    for (const GrowthRow& row : kGrowthRows) {
        if (row.group != group) continue;
        if (row.code == GrowthCode::Other || row.code == GrowthCode::Any) fallback = &row;
        else if (static_cast<int>(row.code) == code) return row.steps[band];
    }
    return fallback->steps[band];
}

double Grow(DefenceGroup group, double v, const LevelUpLog& log)
{
    if (log.count > kMostLogEntriesRead) return v;
    for (int i = 0; i < log.count; ++i) v = v + GrowthStep(group, log.entries[i], Band(v));
    return v;
}

void ApplyLevelDefenceGrowth(SheetFigures& s, const LevelUpLog& log)
{
    ExchangeThroughText(s);
    const double physical = Grow(DefenceGroup::Physical, s.physicalDefence, log);
    s.physicalDefence = s.strikeDefence = s.slashDefence = s.thrustDefence = physical;
    s.physicalDefenceBase = s.strikeDefenceBase = s.slashDefenceBase = s.thrustDefenceBase =
        Truncate(physical);

    ExchangeThroughText(s);
    s.magicDefence = Grow(DefenceGroup::Magic, s.magicDefence, log);
    s.magicDefenceBase = Truncate(s.magicDefence);

    ExchangeThroughText(s);
    s.fireDefence = Grow(DefenceGroup::Fire, s.fireDefence, log);
    s.fireDefenceBase = Truncate(s.fireDefence);

    ExchangeThroughText(s);
    s.lightningDefence = Grow(DefenceGroup::Lightning, s.lightningDefence, log);
    s.lightningDefenceBase = Truncate(s.lightningDefence);
}

// ---- The eight steps

void UpdateDefencesAndResistances(SheetFigures& s, const WornEquipment& worn,
                                  const StartingClassTable& classes, const LevelUpLog& log)
{
    ExchangeThroughText(s);
    if (!StartingClassTable::IsClass(s.classIndex)) return;
    const ClassBaseDefences& b = classes.baseDefences[s.classIndex];
    s.physicalDefence = s.physicalDefenceBase = b.physical;
    s.strikeDefence = s.strikeDefenceBase = b.physical;
    s.slashDefence = s.slashDefenceBase = b.physical;
    s.thrustDefence = s.thrustDefenceBase = b.physical;
    s.magicDefence = s.magicDefenceBase = b.magic;
    s.fireDefence = s.fireDefenceBase = b.fire;
    s.lightningDefence = s.lightningDefenceBase = b.lightning;
    s.poise = s.poiseBase = 0.0;
    s.poisonResistance = s.poisonResistanceBase = 0.0;
    s.bleedResistance = s.bleedResistanceBase = 0;

    ApplyLevelDefenceGrowth(s, log);

    ExchangeThroughText(s);
    // Each piece is added and truncated on its own, so an empty slot still
    // truncates the running figure.
    for (const ArmourFigures& p : worn.armour) {
        s.physicalDefence = Truncate(s.physicalDefence + p[kPhysical]);
        s.strikeDefence = Truncate(s.strikeDefence + p[kStrike]);
        s.slashDefence = Truncate(s.slashDefence + p[kSlash]);
        s.thrustDefence = Truncate(s.thrustDefence + p[kThrust]);
        s.magicDefence = Truncate(s.magicDefence + p[kMagic]);
        s.fireDefence = Truncate(s.fireDefence + p[kFire]);
        s.lightningDefence = Truncate(s.lightningDefence + p[kLightning]);
        s.poise = Truncate(s.poise + p[kPoise]);
        s.poisonResistance = Truncate(s.poisonResistance + p[kPoison]);
        s.bleedResistance += static_cast<int>(p[kBleed]);
    }

    if (worn.Wears(kRingPoison)) s.poisonResistance = s.poisonResistance * 4;
    if (worn.Wears(kRingPhysical)) {
        s.physicalDefence = s.physicalDefence + 50;
        s.strikeDefence = s.strikeDefence + 50;
        s.slashDefence = s.slashDefence + 50;
        s.thrustDefence = s.thrustDefence + 50;
    }
    if (worn.Wears(kRingFire)) s.fireDefence = s.fireDefence + 50;
    if (worn.Wears(kRingLightning)) s.lightningDefence = s.lightningDefence + 50;
    if (worn.Wears(kRingMagic)) s.magicDefence = s.magicDefence + 50;
    if (worn.Wears(kRingAllDefences)) {
        for (double* d : {&s.physicalDefence, &s.strikeDefence, &s.slashDefence,
                          &s.thrustDefence, &s.magicDefence, &s.fireDefence,
                          &s.lightningDefence}) {
            *d = *d + 25;
        }
    }
    if (worn.Wears(kRingPoise)) s.poise = s.poise + 40;
}

// Whether an attribute stands between the class's starting value and 50;
// false too when there is no class to take the start from.
bool WithinClassRange(const SheetFigures& s, const StartingClassTable& classes,
                      Attribute attribute, int value)
{
    if (!StartingClassTable::IsClass(s.classIndex)) return false;
    return classes.rows[s.classIndex].Start(attribute) <= value && value <= kAttributeMax;
}

void UpdateHp(SheetFigures& s, const WornEquipment& worn, const StartingClassTable& classes,
              int vitality)
{
    ExchangeThroughText(s);
    if (!WithinClassRange(s, classes, Attribute::Vitality, vitality)) return;
    int h = classes.hpByVitality[vitality];
    if (worn.HeadIs(kHeadHp)) h = static_cast<int>(h * 1.15);
    if (worn.Wears(kRingHp)) h = static_cast<int>(h * 1.05);
    if (worn.Wears(kRingFavour)) h = static_cast<int>(h * 1.2);
    if (worn.Wears(kRingHalfHp)) h = h / 2;
    s.hp = h;
}

void UpdateAttunementSlots(SheetFigures& s, const WornEquipment& worn,
                           const StartingClassTable& classes, int attunement)
{
    ExchangeThroughText(s);
    if (!WithinClassRange(s, classes, Attribute::Attunement, attunement)) return;
    int slots = classes.slotsByAttunement[attunement];
    if (worn.Wears(kRingSlot1)) slots = slots + 1;
    if (worn.Wears(kRingSlot2)) slots = slots + 1;
    s.attunementSlots = slots;
}

void UpdateEnduranceFigures(SheetFigures& s, const WornEquipment& worn,
                            const StartingClassTable& classes, int endurance)
{
    ExchangeThroughText(s);
    if (!WithinClassRange(s, classes, Attribute::Endurance, endurance)) return;
    s.stamina = classes.staminaByEndurance[endurance];
    if (worn.Wears(kRingFavour)) s.stamina = static_cast<int>(s.stamina * 1.2);

    double m = classes.equipLoadByEndurance[endurance];
    if (worn.HeadIs(kHeadEquipLoad)) m = m * 1.15;
    if (worn.Wears(kRingEquipLoad)) m = m * 1.5;
    if (worn.Wears(kRingFavour)) m = m * 1.2;
    s.equipLoadMax = m;

    const int k = classes.bleedResistanceByEndurance[endurance];
    s.bleedResistance = (k + s.bleedResistance) * (worn.Wears(kRingBleed) ? 3 : 1);
    s.bleedResistanceBase = k;
}

void UpdateItemDiscovery(SheetFigures& s, const WornEquipment& worn,
                         const StartingClassTable& classes, int humanity)
{
    ExchangeThroughText(s);
    if (!WithinClassRange(s, classes, Attribute::Humanity, humanity)) return;
    s.itemDiscovery = classes.itemDiscoveryByHumanity[humanity];
    if (worn.HeadIs(kHeadDiscovery) || worn.Wears(kRingDiscovery)) s.itemDiscovery += 200;
}

void UpdateCurseResistance(SheetFigures& s, const WornEquipment& worn,
                           const StartingClassTable& classes, int humanity)
{
    ExchangeThroughText(s);
    if (humanity < 0 || humanity > kAttributeMax) return;
    s.curseResistance = classes.curseResistanceByHumanity[humanity] * (worn.Wears(kRingCurse) ? 4 : 1);
    s.curseResistanceBase = classes.curseResistanceByHumanity[0];
}

void UpdatePoisonResistance(SheetFigures& s, const StartingClassTable& classes, int resistance)
{
    ExchangeThroughText(s);
    // The table value is added onto what the defence step left; without a
    // class that step did not run, and adding would pile up.
    if (!StartingClassTable::IsClass(s.classIndex)) return;
    if (!PoisonTableHolds(resistance)) return;
    const int q = classes.poisonResistanceByResistance[resistance];
    s.poisonResistance = s.poisonResistance + q;
    s.poisonResistanceBase = s.poisonResistanceBase + q;
}

}  // namespace

bool WornEquipment::HeadIs(int row) const
{
    // The row is the item index truncated toward zero.
    return headItemIndex >= row && headItemIndex < row + 1;
}

double PassThroughText(double value)
{
    // "%.15g", written and read in the C locale whatever the program's locale.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value,
                                       std::chars_format::general, 15);
    double shown = value;
    std::from_chars(text, written.ptr, shown);
    return shown;
}

void RecomputeAll(SheetFigures& sheet, const WornEquipment& worn,
                  const StartingClassTable& classes, const LevelUpLog& log)
{
    UpdateDefencesAndResistances(sheet, worn, classes, log);
    UpdateHp(sheet, worn, classes, sheet.vitality);
    UpdateAttunementSlots(sheet, worn, classes, sheet.attunement);
    UpdateEnduranceFigures(sheet, worn, classes, sheet.endurance);
    UpdateItemDiscovery(sheet, worn, classes, sheet.humanity);
    UpdateCurseResistance(sheet, worn, classes, sheet.humanity);
    UpdateEquipLoad(sheet, worn);
    UpdatePoisonResistance(sheet, classes, sheet.resistance);
}

void UpdateEquipLoad(SheetFigures& sheet, const WornEquipment& worn)
{
    ExchangeThroughText(sheet);
    // Weapon then armour, slot by slot; each weight is added on the left.
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
        sum = worn.weaponWeights[k] + sum;
        sum = worn.armour[k][kWeight] + sum;
    }
    sheet.equipLoadInUse = sum;
}
