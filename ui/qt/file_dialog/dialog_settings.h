#pragma once
// The settings the file dialogs keep from one run to the next. They lie in
// a folder of the program's own, build-planner/ in the user's
// configuration folder (XDG_CONFIG_HOME when it is a full path, ~/.config
// else), in one file of the program's own, build-planner.conf, read and
// written by the program itself (ui/qt/file_dialog/settings_file.h): the folder of the
// last file chosen (ui/qt/file_dialog/last_file_folder.h) and the state of Qt's file
// dialog (its sidebar, history, view and column widths). A file that fails
// the check there (a FIFO, a device, a folder, a link, a file far larger
// than any settings) is neither read nor written, and the dialogs work
// without it, in silence.
//
// Qt's dialog keeps nothing itself: it would read and write its state
// through QSettings, which waits for a lock without limit and opens the
// file by name, in the file every Qt program of the user shares and
// rewrites, and it would look at each place named there with its own icon
// provider before the program's is in place, opening a file named there.
// It takes its settings from a place that holds none and where none can be
// made, and reads none system-wide; the program hands it its state once
// the program's icon provider is in place, and keeps it as it closes.
#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QTemporaryDir;

namespace ui::qt {

// The folder the program keeps its settings in, and its file there.
QString SettingsFolder();
QString ProgramSettingsFile();

// The key the folder of the last file chosen is kept under
// (ui/qt/file_dialog/last_file_folder.h); the state of Qt's dialog is the
// program's other.
const QString& LastFileFolderKey();

// The plain text kept under key in the program's settings file (in its
// group of the file dialogs' settings, [FileDialog]); none when nothing is
// kept there, or the file is passed over.
std::optional<QString> KeptSetting(const QString& key);

// Keeps value under key in the program's settings file, the rest of it as
// it was; a file passed over is left as it is, and a write that fails says
// nothing. A file that would grow past the size the program reads keeps
// the program's own keys alone, what else is there dropped; when even
// they would be too large, the file is left as it is.
void KeepSetting(const QString& key, const QString& value);

// Gives Qt's file dialog its settings from nowhere; called before each
// dialog is made, as the dialog reads them then (and writes them as it
// closes).
void TakeQtsSettingsFromNowhere();

// What earlier versions of the program let Qt's dialog keep itself, in
// QtProject.conf in the program's folder, handed to the first dialog made
// while it stands, once: when the program keeps no state of the dialog's
// yet. The file is read as every settings file is (ui/qt/file_dialog/settings_file.h);
// a copy of it, with what Qt would look at before the program's icon
// provider is in place set aside, is read by Qt from a folder of the
// program's alone. Made after TakeQtsSettingsFromNowhere and before the
// dialog; once the dialog is made it goes, and Qt's settings come from
// nowhere again. The file itself is left as it is.
class EarlierQtSettings {
 public:
  explicit EarlierQtSettings(const QString& startFolder);
  ~EarlierQtSettings();
  EarlierQtSettings(const EarlierQtSettings&) = delete;
  EarlierQtSettings& operator=(const EarlierQtSettings&) = delete;

 private:
  std::unique_ptr<QTemporaryDir> copy_;
};

// Hands dialog the state kept of the last one; called once the program's
// icon provider is in place. The places in the sidebar and in the history
// that are not a folder now (a file, one gone) are set aside, as Qt drops
// such places when it saves, and the dialog stays in startFolder, the one
// it opens in.
void RestoreDialogState(QFileDialog& dialog, const QString& startFolder);

// Keeps dialog's state for the next dialog as it closes.
void KeepDialogStateWhenClosed(QFileDialog& dialog);

}  // namespace ui::qt
