/*
 * Reads one class data file in several passes, each pass defining the macro it wants and emptying
 * the others, so the same lines yield class rows, base defences or names. The constructor copies
 * rows and defences into the table. The eight per-attribute tables come from a second data file,
 * and only when FillAttributeTables is called.
 */
#include "sheet/model/starting_class_table.h"

namespace {

// The nine attributes are taken in the file's column order, which must match the Attribute order
// that Start indexes by.
constexpr StartingClassRow kRows[kClassCount] = {
#define CLASS_ROW(k, name, level, vit, att, end, str, dex, res, intel, fai, hum, total) \
    {level, {vit, att, end, str, dex, res, intel, fai, hum}, total},
#define BASE_DEFENCES(...)
#include "sheet/model/data/starting_classes.inc"
#undef BASE_DEFENCES
#undef CLASS_ROW
};

// The same data file carries the base defences; this pass keeps only those.
constexpr ClassBaseDefences kBaseDefences[kClassCount] = {
#define CLASS_ROW(...)
#define BASE_DEFENCES(k, name, physical, magic, fire, lightning) {physical, magic, fire, lightning},
#include "sheet/model/data/starting_classes.inc"
#undef BASE_DEFENCES
#undef CLASS_ROW
};

}  // namespace

StartingClassTable::StartingClassTable()
{
    for (int k = 0; k < kClassCount; ++k) {
        rows[k] = kRows[k];
        baseDefences[k] = kBaseDefences[k];
    }
}

StartingClassTable::~StartingClassTable() = default;

void StartingClassTable::FillAttributeTables()
{
// Each row writes index `value` of all eight tables, so the file's values must lie in 0 to 100;
// values it never names keep the 0 the arrays start with.
#define ATTRIBUTE_ROW(value, hp, slots, stamina, load, bleed, discovery, curse, poison) \
    hpByVitality[value] = hp;                                                        \
    slotsByAttunement[value] = slots;                                                \
    staminaByEndurance[value] = stamina;                                             \
    equipLoadByEndurance[value] = load;                                              \
    bleedResistanceByEndurance[value] = bleed;                                       \
    itemDiscoveryByHumanity[value] = discovery;                                      \
    curseResistanceByHumanity[value] = curse;                                        \
    poisonResistanceByResistance[value] = poison;
#include "sheet/model/data/attribute_tables.inc"
#undef ATTRIBUTE_ROW
}

const std::array<const char*, kClassCount>& ClassNames()
{
    static const std::array<const char*, kClassCount> names = {
#define CLASS_ROW(k, name, ...) name,
#define BASE_DEFENCES(...)
#include "sheet/model/data/starting_classes.inc"
#undef BASE_DEFENCES
#undef CLASS_ROW
    };
    return names;
}
