#pragma once

// Composes every text and figure of one weapon (all of a WeaponSelection but
// its key) from the catalogue, the picker's vocabulary, the key and the
// character's attributes. This is the only place where a chosen weapon's
// name, attacks, cuts, requirements and weight are worked out.

#include <array>

#include "equipment/weapon/weapon_vocabulary.h"
#include "sheet/weapon_selection.h"

namespace catalog {
class WeaponCatalog;
}

namespace equipment {

// Strength, dexterity, intelligence, faith and humanity, in this order.
using WeaponAttributes = std::array<int, 5>;

enum class Composition {
  Composed,    // every field but the key was written
  EmptyRecord, // the catalogue holds no weapon there
  NoPathData,  // a crossbow or shield on a path the catalogue has no figures for
  OutOfRange,  // a key part outside what the picker's lists can show
};

// Writes the composed weapon into `selection` only when the result is
// Composed; otherwise `selection` is left as it was.
Composition ComposeWeapon(const catalog::WeaponCatalog& catalog, const WeaponVocabulary& vocabulary,
                          int category, int weapon, int path, int level,
                          const WeaponAttributes& attributes, WeaponSelection& selection);

}  // namespace equipment
