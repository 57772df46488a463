// The version of the GLib the program runs with, read from the library
// itself, apart from the rest: GLib's header is for this file alone.
#include <glib.h>

#include "ui/qt/file_dialog/mount_rule.h"

namespace ui::qt {

// glib_major_version and glib_minor_version are the library's own, set by
// the GLib loaded at run time, not by the header the program was built
// with (GLIB_MAJOR_VERSION).
GlibVersion SystemGlib() { return GlibVersion{glib_major_version, glib_minor_version}; }

}  // namespace ui::qt
