// Building a catalogue against copying as many bytes, and the attack bonus
// of every weapon at every path and level it has.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "catalog/catalog_image.h"
#include "catalog/upgrade_paths.h"
#include "catalog/weapon_catalog.h"

namespace catalog {
namespace {

// What one catalogue holds: the object and its separately allocated arrays.
constexpr std::size_t kCatalogueBytes =
    sizeof(WeaponCatalog) + sizeof(CategorySlots) * kCategoryCount +
    sizeof(WeaponRecord) * kShieldCount + sizeof(ShieldStabilityRow) * kShieldCount +
    sizeof(ShieldCutRow) * kShieldCount + sizeof(SpellPowerAdjustmentTable);

// The shared image is built before the loop, so only constructing each WeaponCatalog is timed.
// Bytes processed use kCatalogueBytes so the rate can be set beside MemcpyCatalogueBytes.
void BuildCatalogue(benchmark::State& state) {
  BuiltCatalogImage();  // built once per program, not per catalogue
  for (auto _ : state) {
    WeaponCatalog catalogue;
    // Taking the address through DoNotOptimize and then ClobberMemory keeps the construction from
    // being removed as dead code.
    benchmark::DoNotOptimize(&catalogue);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCatalogueBytes));
}
BENCHMARK(BuildCatalogue);

// Reference rate for moving kCatalogueBytes with memcpy, measured the same way as the build.
void MemcpyCatalogueBytes(benchmark::State& state) {
  std::vector<char> source(kCatalogueBytes, 1);
  std::vector<char> target(kCatalogueBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kCatalogueBytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCatalogueBytes));
}
BENCHMARK(MemcpyCatalogueBytes);

struct Key {
  int category, weapon, path, level;
};

// Gathers every key ComputeAttackBonus takes. Shields have kShieldCount slots and every other
// category 16. A negative material marks an empty slot and is skipped. Normal-material weapons
// take every path at each of its levels, while any other material has only path 0, with that
// material's level count.
std::vector<Key> EveryKey(const WeaponCatalog& c) {
  std::vector<Key> keys;
  for (int category = 0; category < kCategoryCount; ++category) {
    const int slots = category == static_cast<int>(WeaponCategory::Shield) ? kShieldCount : 16;
    for (int weapon = 0; weapon < slots; ++weapon) {
      const int material = c.GetUpgradeMaterial(category, weapon);
      if (material < 0) continue;
      if (material == static_cast<int>(UpgradeMaterial::Normal)) {
        for (int path = 0; path < kPathCount; ++path) {
          for (int level = 0; level < PathLevelCount(path); ++level) {
            keys.push_back({category, weapon, path, level});
          }
        }
      } else {
        for (int level = 0; level < MaterialLevelCount(material); ++level) {
          keys.push_back({category, weapon, 0, level});
        }
      }
    }
  }
  return keys;
}

// Keys are gathered before timing, so only ComputeAttackBonus runs inside the loop, with fixed
// attributes 20/20/20/20 and humanity 5. Items count one per key per iteration, and the "keys"
// counter reports how many keys there were.
void AttackBonusOfEveryWeapon(benchmark::State& state) {
  const WeaponCatalog catalogue;
  const std::vector<Key> keys = EveryKey(catalogue);
  for (auto _ : state) {
    for (const Key& k : keys) {
      // One output per damage type, filled by the call.
      double out[kDamageTypeCount];
      catalogue.ComputeAttackBonus(k.category, k.weapon, k.path, k.level, 20, 20, 20, 20, 5, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(AttackBonusOfEveryWeapon);

}  // namespace
}  // namespace catalog
