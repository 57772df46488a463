/*
 * Builds the four slots' armour tables and the two upgrade-factor tables from constant arrays
 * filled by the data files through macros. Three static_asserts check those files while compiling,
 * so a misordered or missing row stops the build instead of leaving a wrong table. BuildTables and
 * BuildFactors turn the arrays into the read-only structures, and the two public getters build
 * them once into function-local statics on first call and hand out references to them.
 */
#include "equipment/armour/armour_tables.h"

#include <cstddef>
#include <iterator>

namespace equipment {
namespace {

// One row of armour_pieces.inc: where the piece goes, its material and its name.
struct PieceSource {
  ArmourSlot slot;
  int row;
  ArmourMaterialKind material;
  const char* name;
};

// One row of either figures file. A row's figures come from only one of the two files, which the
// checks below enforce.
struct FigureSource {
  ArmourSlot slot;
  int row;
  double figures[kArmourFigureCount];
};

constexpr PieceSource kPieces[] = {
#define PIECE(slot, row, material, name) {ArmourSlot::slot, row, ArmourMaterialKind::material, name},
#include "equipment/armour/data/armour_pieces.inc"
#undef PIECE
};

// Both figures files use the same macro, so it is defined once around both arrays and undefined
// after them.
#define FIGURES(slot, row, ...) {ArmourSlot::slot, row, {__VA_ARGS__}},
constexpr FigureSource kStatedFigures[] = {
#include "equipment/armour/data/armour_figures_stated.inc"
};
constexpr FigureSource kEstimatedFigures[] = {
#include "equipment/armour/data/armour_figures_estimated.inc"
};
#undef FIGURES

struct FactorSource {
  int row;
  double defence;
  double resistance;
};

constexpr FactorSource kFactors[] = {
#define FACTOR_ROW(row, defence, resistance) {row, defence, resistance},
#include "equipment/armour/data/armour_upgrade_factors.inc"
#undef FACTOR_ROW
};

// The data files are checked while compiling: the pieces stand in slot and
// row order, and every row has its figures exactly once.
constexpr bool PiecesInListOrder() {
  // Walks every (slot, row) pair in list order, for example 60 + 51 + 48 + 51 = 210 pairs, and
  // requires kPieces[index] to be exactly that pair.
  int index = 0;
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    for (int row = 0; row < kArmourRowCounts[slot]; ++row, ++index) {
      if (kPieces[index].slot != slot || kPieces[index].row != row) return false;
    }
  }
  // Also requires no extra pieces after the last expected one. A shorter array fails to compile as
  // well, because reading past its end is not a constant expression.
  return index == static_cast<int>(std::size(kPieces));
}

template <std::size_t N>
constexpr int CountFigures(const FigureSource (&sources)[N], int slot, int row) {
  int count = 0;
  for (const FigureSource& source : sources) {
    if (source.slot == slot && source.row == row) ++count;
  }
  return count;
}

constexpr bool EveryRowHasFiguresOnce() {
  int total = 0;
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    for (int row = 0; row < kArmourRowCounts[slot]; ++row) {
      // Counts across both files, so a row stated in one file and estimated in the other counts
      // twice and fails.
      if (CountFigures(kStatedFigures, slot, row) + CountFigures(kEstimatedFigures, slot, row) != 1) {
        return false;
      }
      ++total;
    }
  }
  // Every row being found once does not rule out stray entries with an unknown slot or row. The
  // total catches them: the two files together must hold exactly one entry per row, 210 in all.
  return total == static_cast<int>(std::size(kStatedFigures) + std::size(kEstimatedFigures));
}

constexpr bool FactorRowsInOrder() {
  // Factor row r must sit at index r, because BuildFactors writes by source.row and the checks
  // assume a dense table of kArmourFactorRowCount rows.
  for (int row = 0; row < kArmourFactorRowCount; ++row) {
    if (kFactors[row].row != row) return false;
  }
  return std::size(kFactors) == kArmourFactorRowCount;
}

static_assert(PiecesInListOrder(), "armour_pieces.inc: pieces out of slot or row order");
static_assert(EveryRowHasFiguresOnce(), "armour figures: a row without figures or with two");
static_assert(FactorRowsInOrder(), "armour_upgrade_factors.inc: rows out of order");

std::array<ArmourSlotTable, kArmourSlotCount> BuildTables() {
  std::array<ArmourSlotTable, kArmourSlotCount> tables;
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    // Sized before any writes, so the by-row assignments below land inside the vectors.
    tables[slot].names.resize(kArmourRowCounts[slot]);
    tables[slot].rows.resize(kArmourRowCounts[slot]);
  }
  for (const PieceSource& piece : kPieces) {
    ArmourSlotTable& table = tables[piece.slot];
    table.names[piece.row] = piece.name;
    // nameIndex is set to the row itself, which keeps names[r] and rows[r] describing the same
    // piece.
    table.rows[piece.row].nameIndex = piece.row;
    table.rows[piece.row].materialKind = static_cast<double>(piece.material);
  }
  auto copyFigures = [&tables](const FigureSource& source) {
    ArmourTableEntry& entry = tables[source.slot].rows[source.row];
    for (int i = 0; i < kArmourFigureCount; ++i) entry.figures[i] = source.figures[i];
  };
  // The stated and estimated files never share a row, so copying one after the other overwrites
  // nothing.
  for (const FigureSource& source : kStatedFigures) copyFigures(source);
  for (const FigureSource& source : kEstimatedFigures) copyFigures(source);
  return tables;
}

ArmourUpgradeFactors BuildFactors() {
  ArmourUpgradeFactors factors{};
  for (const FactorSource& source : kFactors) {
    factors.defence[source.row] = source.defence;
    factors.resistance[source.row] = source.resistance;
  }
  return factors;
}

}  // namespace

const ArmourSlotTable& BuiltInArmourTable(int slot) {
  // Built on the first call only; C++ makes that first initialisation of a local static
  // thread-safe, and the reference stays valid for the whole program.
  static const std::array<ArmourSlotTable, kArmourSlotCount> tables = BuildTables();
  return tables[slot];
}

const ArmourUpgradeFactors& BuiltInArmourUpgradeFactors() {
  static const ArmourUpgradeFactors factors = BuildFactors();
  return factors;
}

}  // namespace equipment
