#pragma once
// Where a file dialog opens, in a run and across runs: the folder of the
// file last chosen in either dialog. Within a run the dialog layer names
// that folder itself (FileDialogRequest::initialDir); across runs the
// program keeps it in its own settings file (ui/qt/file_dialog/dialog_settings.h),
// written as soon as a file is chosen, so that a run killed afterwards
// keeps it too. Nothing another program writes moves it, and a cancelled
// dialog writes nothing. A settings file that fails the check, or cannot
// be read or written, changes nothing else and says nothing.
#include <QString>
#include <QVariant>
#include <string>

namespace ui::qt {

// The folder a kept value names: the full path of a folder of this machine
// that is there now; empty for anything else (nothing kept, a file, a
// folder gone since, a value that is no such path).
QString KeptFolder(const QVariant& kept);

// Where a dialog opens: the folder asked for; else the kept folder; else
// the working folder.
QString FolderToStartIn(const std::string& folderAskedFor, const QVariant& kept);

// The folder of the last file chosen, for one dialog: where it opens, and
// what is kept once it gives a file.
class LastFileFolder {
 public:
  explicit LastFileFolder(const std::string& folderAskedFor);

  const QString& StartFolder() const { return start_; }
  // The file the dialog gave (a full path): its folder is kept at once.
  void Chose(const std::string& file);

 private:
  QString start_;
};

}  // namespace ui::qt
