#pragma once
// Where a file dialog opens, in a run and across runs: the folder of the
// file last chosen in either dialog. Within a run the dialog layer names
// that folder itself (FileDialogRequest::initialDir); across runs it is
// kept per user where Qt keeps its file dialog's settings, in Qt's own
// `lastVisited` (group `FileDialog` of the `QtProject` settings, under
// XDG_CONFIG_HOME). Qt's dialog rewrites that value with wherever it stood
// as it is destroyed, a cancelled dialog's browsing included, so the
// program writes it again once its dialog is gone.
#include <QString>
#include <QVariant>
#include <optional>
#include <string>

namespace ui::qt {

// The folder a kept lastVisited value names: a folder of this machine that
// is there now; empty for anything else (nothing kept, a file, a folder
// gone since).
QString KeptFolder(const QVariant& lastVisited);

// Where a dialog opens: the folder asked for; else the kept folder; else
// the working folder.
QString StartFolder(const std::string& folderAskedFor, const QVariant& lastVisited);

// Qt's lastVisited for the life of one dialog. Made before the dialog, so
// that it outlives it: once the dialog has written where it stood, this
// writes the chosen file's folder, or the value as it was when no file was
// chosen. While the dialog is made, a value kept names the folder it opens
// in: Qt's dialog goes first where that value says, as it is made, and
// looks at what is there, a file named there included. A settings file that
// cannot be read or written changes nothing else and says nothing.
class LastFileFolder {
 public:
  explicit LastFileFolder(const std::string& folderAskedFor);
  ~LastFileFolder();
  LastFileFolder(const LastFileFolder&) = delete;
  LastFileFolder& operator=(const LastFileFolder&) = delete;

  const QString& StartFolder() const { return start_; }
  // The file the dialog gave (a full path).
  void Chose(const std::string& file) { chosen_ = file; }

 private:
  QVariant before_;
  QString start_;
  std::optional<std::string> chosen_;
};

}  // namespace ui::qt
