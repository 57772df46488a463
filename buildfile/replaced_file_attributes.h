#pragma once

// What a replaced file had beside its bytes, given to the file that replaces
// it: a save makes a new file, and the user expects the file they saved over
// to stay theirs, shared as it was. What is kept and what is not is written
// whole in buildfile/README.md.

#include <string>

#include "system/descriptor.h"

namespace buildfile {

// Gives `newFile` the owner, group, permission bits, access ACL and user.*
// attributes of the old file: `oldFile`, held open (O_PATH) since the
// path's walk checked it, named `name` in `folder`. Everything is read from
// the old file first, its owner, group and mode last, and only then given:
// a change the owner makes meanwhile is seen, not undone. 0, or the errno
// that fails the save with the old file whole.
int KeepOwnerModeAndAttributes(int newFile, const sys::Descriptor& oldFile, int folder, const std::string& name);

}  // namespace buildfile
