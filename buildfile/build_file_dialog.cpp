/*
 * Shows the platform Open or Save dialog for .txt build files, with the read-only box hidden and a
 * prompt before overwriting. It copies the chosen name and path out only when the user presses OK.
 */
#include "buildfile/build_file_dialog.h"

#include "ui/file_dialog.h"

bool BuildFileDialog::SelectBuildFile(ui::Dialog* /*parent*/, std::string initialDir,
                                      std::string& path, std::string& fileName, bool open) {
  ui::FileDialog dialog(open, kBuildFileExtension, "", ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                        kBuildFileFilter, nullptr);
  dialog.initialDir = initialDir;
  if (dialog.DoModal() != ui::IDOK) return false;
  fileName = dialog.GetFileName();
  path = dialog.GetPathName();
  return true;
}
