#pragma once
// The open and save file dialog. The result of a confirmed run is the full
// path and the file name the user chose.
#include <optional>
#include <string>
#include <vector>

#include "ui/constants.h"

namespace ui {

class Dialog;

struct FileType {
  std::string description;  // what the type list shows
  std::string pattern;      // e.g. "*.txt"
};

// Types from a filter of "description|pattern|" pairs; the last "|" ends the list.
std::vector<FileType> ParseFileFilter(const std::string& filter);

struct FileDialogRequest {
  bool open = true;
  std::string defaultExtension;  // without the period; for a name typed without one (ChosenFile)
  std::string fileName;          // initial name
  unsigned flags = 0;            // OFN_*
  std::vector<FileType> types;
  // The folder the dialog opens in: the one the caller named, else that of
  // the file last chosen in a file dialog of this run while it is still a
  // folder; empty leaves it to the backend.
  std::string initialDir;
};

class FileDialog {
 public:
  FileDialog(bool open, const std::string& defaultExtension = "", const std::string& fileName = "",
             unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const std::string& filter = "",
             Dialog* parent = nullptr);

  // Folder the dialog starts in; empty leaves it to the system: the folder
  // of the file chosen last in this run (the platform follows the user from
  // dialog to dialog), else the backend's choice.
  std::string initialDir;

  // Runs the dialog as a dialog of its owner (the parent's window, else the
  // window the user works in), which is disabled meanwhile; afterwards the
  // owner's focus is where it was. IDOK when the user confirmed a file,
  // IDCANCEL otherwise.
  int DoModal();
  // The chosen file's full path, and its last component.
  std::string GetPathName() const { return path_; }
  std::string GetFileName() const;

 private:
  FileDialogRequest request_;
  Dialog* parent_;
  std::string path_;
};

// Forgets the folder of the file chosen last, as at the start of a run.
void ForgetLastFolder();

// Rules of the dialog for a backend without them built in: the name gets
// "." + defaultExtension when it has no extension of its own.
std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension);

// What a name typed in the dialog's name field names.
struct TypedName {
  // A full path, cleaned: no "." or "..", no doubled "/"; a "/" typed at
  // the end stays, as it names a folder.
  std::string path;
  bool exact = false;  // typed in double quotes: the very name, no default extension added
};

// Reads a name typed in the dialog's name field, in folder (the full path of
// the folder the dialog shows). A name in double quotes is the exact name
// between them, as the platform's dialog takes it; two or more names in
// quotes, or nothing between the quotes, name nothing (nullopt, as an empty
// name does), since the dialog confirms one file. A quote that does not
// wrap the whole name is a character of the name. "~" and "~user" at the
// start of a name not in quotes stand for the home folder and that user's,
// unless folder holds a name so written. The path is then cleaned against
// folder as the dialog shows it: ".." leaves the last folder shown, as the
// dialog's Parent button does, never the folder a link there leads to.
std::optional<TypedName> ReadTypedName(const std::string& typed, const std::string& folder);

// The file a name confirmed in the dialog (a full path) stands for, the one
// rule of every backend: the name with the default extension; but an open
// takes the name as typed when the name with the extension leads to no file
// (it is missing, or a link to nothing) and the name as typed is in the
// folder, so that a file without an extension (or a device) is opened by the
// name the user gave rather than reported missing under one the user never
// typed. A typed name that is a link to nothing is taken too: the load then
// reports the file missing under the name the user gave, which is the cause.
std::string ChosenFile(const FileDialogRequest& request, const std::string& path);

}  // namespace ui
