// The "Save" and "Load" buttons of the main window.
#include "buildfile/build_file_format.h"
#include "buildfile/build_file_io.h"
#include "buildfile/sheet_build_record.h"
#include "sheet/main_dialog.h"
#include "ui/message_box.h"

void MainDialog::OnSaveBuild() {
  std::string path;
  std::string fileName;
  buildFileDialog.SelectBuildFile(this, "", path, fileName, false);
  if (path.empty()) return;  // cancelled

  UpdateData(true);
  const buildfile::BuildRecord build = buildfile::RecordFromSheet(*this);
  UpdateData(false);

  // The sheet's own state always formats; should it ever not, the save is
  // reported as failed rather than writing a file no reader can take.
  const std::optional<std::string> bytes = buildfile::FormatBuildFile(build);
  const buildfile::SaveOutcome outcome =
      bytes ? buildfile::SaveBuildFileBytes(path, *bytes) : buildfile::SaveOutcome::WriteFailed;
  // A file that cannot be created ends the save without a word; a failed
  // write is reported, and the old file is still there.
  const std::string message = buildfile::SaveFailureMessage(outcome, path);
  if (!message.empty()) ui::MessageBox(message, ui::MB_OK | ui::MB_ICONSTOP);
}

void MainDialog::OnLoadBuild() {}
