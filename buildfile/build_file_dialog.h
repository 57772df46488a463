#pragma once

// Where the user picks a build file: the platform's Open or Save dialog for
// text files. Holds no state; nothing is kept from one call to the next.

#include <string>

namespace ui {
class Dialog;
}

// The one type the dialog lists.
inline constexpr const char* kBuildFileFilter = "グロームヴェイルミラクスSimファイル(*.txt)|*.txt|";
inline constexpr const char* kBuildFileExtension = "txt";

class BuildFileDialog {
 public:
  // Runs the Open dialog (open) or the Save dialog, which asks before an
  // existing file is replaced. True when the user confirmed a file: then
  // path is its full path and fileName its last component. Otherwise both
  // keep what the caller put in them. The dialog has no parent of its own:
  // the application's main window owns it, so parent is not used.
  bool SelectBuildFile(ui::Dialog* parent, std::string initialDir, std::string& path,
                       std::string& fileName, bool open);
};
