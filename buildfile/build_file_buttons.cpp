// The "Save" and "Load" buttons of the main window.
#include "buildfile/build_file_format.h"
#include "buildfile/build_file_io.h"
#include "buildfile/sheet_build_loader.h"
#include "buildfile/sheet_build_record.h"
#include "equipment/weapon/weapon_vocabulary.h"
#include "sheet/main_dialog.h"
#include "ui/message_box.h"

namespace {

// ---- Values of our own choosing -------------------------------------------
// A file that is not a build the sheet can hold is refused whole, and the
// user is told so: a Load button that silently does nothing looks broken.
// The text follows the save's failure messages: the file's full path first.
std::string RefusedFileMessage(const std::string& path) {
  return path + " は正しいビルドファイルではないため、読み込みませんでした。";
}
constexpr unsigned kRefusedFileBoxType = ui::MB_OK | ui::MB_ICONEXCLAMATION;
// A file that cannot be written or read is an error: the stop icon.
constexpr unsigned kFileFailureBoxType = ui::MB_OK | ui::MB_ICONSTOP;
// ----------------------------------------------------------------------------

}  // namespace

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
  const buildfile::SaveResult result =
      bytes ? buildfile::SaveBuildFileBytes(path, *bytes)
            : buildfile::SaveResult{buildfile::SaveOutcome::WriteFailed, 0};
  // A save that did not happen is reported, naming the file: a Save button
  // that silently does nothing looks as if it worked. The old file is still
  // there.
  const std::string message = buildfile::SaveFailureMessage(result, path);
  if (!message.empty()) ui::MessageBox(message, kFileFailureBoxType);
}

void MainDialog::OnLoadBuild() {
  std::string path;
  std::string fileName;
  buildFileDialog.SelectBuildFile(this, "", path, fileName, true);
  if (path.empty()) return;  // cancelled

  // A file that cannot be opened is reported and the sheet stays as it was;
  // a folder, a pipe or a device, or a file far too large to be a build, is
  // refused as below.
  const buildfile::LoadedFile file = buildfile::LoadBuildFileBytes(path);
  if (file.outcome == buildfile::LoadOutcome::CannotOpen) {
    ui::MessageBox(buildfile::OpenFailureMessage(file.error, path), kFileFailureBoxType);
    return;
  }

  // Everything is read and checked before the sheet changes at all.
  const buildfile::ReadResult read = file.outcome == buildfile::LoadOutcome::Loaded
                                         ? buildfile::ParseBuildFile(file.bytes)
                                         : buildfile::ReadResult{std::nullopt, "not a build file"};
  const equipment::WeaponVocabulary vocabulary;
  const bool acceptable =
      read.build &&
      buildfile::CheckBuild(*read.build, buildfile::LimitsFromSheet(*this, vocabulary)).empty();
  if (!acceptable) {
    ui::MessageBox(RefusedFileMessage(path), kRefusedFileBoxType);
    return;
  }
  buildfile::ApplyBuildToSheet(*this, *read.build);
}
