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

// Whether path leads to a folder (a link is followed).
bool IsFolder(const std::string& path);

// Rules of the dialog for a backend without them built in: the name gets
// "." + defaultExtension when it has no extension of its own.
std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension);

// What a name typed in the dialog's name field names.
struct TypedName {
  enum class Kind {
    kNothing,   // nothing typed, or blanks only: Enter does nothing
    kName,      // the file or folder path names
    kPattern,   // path's last component holds "*" or "?": a filter for the list of its folder
    kNotValid,  // not one file: two names in quotes, an empty pair, text outside the quotes
  };
  Kind kind = Kind::kNothing;
  // For a name or pattern, a full path, cleaned: no "." or "..", no doubled
  // "/"; a "/" typed at the end stays, as it names a folder.
  std::string path;
  bool exact = false;  // typed in double quotes: the very name, no default extension added
};

// Reads a name typed in the dialog's name field, in folder (the full path of
// the folder the dialog shows). Text that holds a pair of double quotes is
// one name only when it is exactly one quoted name, blanks around it
// allowed: the very name between them, as the platform's dialog takes it,
// never a pattern. Anything else with a pair (two names, an empty pair,
// text outside the quotes) is not valid, since the dialog confirms one
// file; a quote that pairs with nothing is a character of the name. A name
// not in quotes whose last component holds "*" or "?" is a pattern. "~"
// and "~user" at the start of a name not in quotes stand for the home
// folder (HOME, else the password database's: sys::UserHome, as for the
// trash and the settings) and that user's, unless folder holds a name so
// written, or the home is no full path. The path
// is then cleaned against folder as the dialog shows it: ".." leaves the
// last folder shown, as the dialog's Parent button does, never the folder
// a link there leads to.
TypedName ReadTypedName(const std::string& typed, const std::string& folder);

// What a dialog says of typed text that names no one file
// (TypedName::kNotValid): that the name in the quotes is empty, for an
// empty pair alone; that one file is named at a time, otherwise.
std::string NotOneFileMessage(const std::string& typed);

// How a question names the file path (a full path): by its name when it is
// in folder, the folder the dialog shows, else by its full path, so that a
// name typed with a path ("../x", "~/x") shows which file it is.
std::string NameInQuestion(const std::string& path, const std::string& folder);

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
