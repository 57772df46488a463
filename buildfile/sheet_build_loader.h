#pragma once

// Puts a build read from a file back on the main window: class, attributes
// with the level and level cost they give, the level-up log, the rings, and
// every weapon and armour piece computed afresh through hidden pickers with
// the loaded attributes.

#include "buildfile/build_record.h"

class MainDialog;

namespace buildfile {

// The build must have passed CheckBuild against the sheet's limits. Both
// hidden pickers are made before anything changes; false, with the sheet
// untouched, when either window cannot be made.
bool ApplyBuildToSheet(MainDialog& sheet, const BuildRecord& build);

}  // namespace buildfile
