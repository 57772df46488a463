#pragma once

// Between the main window and the build file: what a save takes from the
// sheet, and the limits a loaded build is checked against.

#include "buildfile/build_check.h"
#include "buildfile/build_record.h"

class MainDialog;

namespace equipment {
struct WeaponVocabulary;
}

namespace buildfile {

// The build the main window holds, from its members, its ring boxes and
// copies of its eight panels' selections. The caller brackets it with data
// exchange.
BuildRecord RecordFromSheet(const MainDialog& sheet);

// What the sheet and the pickers can hold: the class rows, the attribute
// maximum and the positions the pickers' lists offer. The weapon check reads
// the window's catalogue and the vocabulary, which must outlive the limits.
BuildLimits LimitsFromSheet(const MainDialog& sheet, const equipment::WeaponVocabulary& vocabulary);

}  // namespace buildfile
