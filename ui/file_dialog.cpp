#include "ui/file_dialog.h"

#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>

#include "system/home.h"
#include "ui/application.h"
#include "ui/backend.h"
#include "ui/modal_owner.h"

namespace ui {

std::vector<FileType> ParseFileFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : filter) {
    if (c == '|') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // Text after the last "|" is not part of the list.
  std::vector<FileType> types;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    types.push_back(FileType{parts[i], parts[i + 1]});
  }
  return types;
}

FileDialog::FileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                       unsigned flags, const std::string& filter, Dialog* parent)
    : parent_(parent) {
  request_.open = open;
  request_.defaultExtension = defaultExtension;
  request_.fileName = fileName;
  request_.flags = flags;
  request_.types = ParseFileFilter(filter);
}

namespace {

// The folder of the file chosen last in this run; empty before the first.
std::string& LastFolder() {
  static std::string folder;
  return folder;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void ForgetLastFolder() { LastFolder().clear(); }

int FileDialog::DoModal() {
  // The next dialog opens where the user last chose a file, as the platform
  // keeps it for the program; a folder gone since is passed over in silence.
  request_.initialDir = !initialDir.empty() ? initialDir : IsFolder(LastFolder()) ? LastFolder() : "";
  Dialog* window = ModalOwnerOf(parent_, nullptr);
  ModalOwner owner(window, true);
  std::optional<std::string> chosen = CurrentBackend().RunFileDialog(request_, window);
  if (!chosen || chosen->empty()) return IDCANCEL;
  path_ = *chosen;
  LastFolder() = FolderOf(path_);
  return IDOK;
}

std::string FileDialog::GetFileName() const {
  size_t slash = path_.find_last_of('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension) {
  if (defaultExtension.empty()) return path;
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.find('.') != std::string::npos) return path;
  return path + "." + defaultExtension;
}

namespace {

// Whether the name leads to something to open: a link is followed, and one
// that leads nowhere names no file, as for the load.
bool LeadsToAFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// Whether the folder holds the name at all, a link to nothing included.
bool IsInFolder(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string ChosenFile(const FileDialogRequest& request, const std::string& path) {
  const std::string withExtension = WithDefaultExtension(path, request.defaultExtension);
  if (request.open && withExtension != path && !LeadsToAFile(withExtension) && IsInFolder(path)) return path;
  return withExtension;
}

namespace {

// How typed text with quotes reads: the one name in a pair of quotes that
// makes up the whole of it, blanks around it aside; not valid when it holds
// a pair of quotes otherwise (two names, an empty pair, text outside);
// nothing of the kind when it holds no pair (a lone quote is a character of
// the name).
struct Quoted {
  bool pair = false;  // typed holds a pair of quotes
  std::optional<std::string> name;  // the one name, when typed is exactly that
};

Quoted ReadQuotes(const std::string& typed) {
  Quoted quoted;
  const size_t quotes = static_cast<size_t>(std::count(typed.begin(), typed.end(), '"'));
  if (quotes < 2) return quoted;
  quoted.pair = true;
  const size_t first = typed.find_first_not_of(' ');
  const size_t last = typed.find_last_not_of(' ');
  if (quotes == 2 && typed[first] == '"' && typed[last] == '"' && last - first > 1) {
    quoted.name = typed.substr(first + 1, last - first - 1);
  }
  return quoted;
}

// The folder "~" or "~user" stands for, when it is a full path; none for a
// user the system does not know. The home folder is the one the trash and
// the settings folder are in: HOME, else the password database's, never
// the system's top.
std::optional<std::string> HomeFolder(const std::string& user) {
  std::string home;
  if (user.empty()) {
    home = sys::UserHome();
  } else if (const passwd* account = ::getpwnam(user.c_str()); account != nullptr && account->pw_dir != nullptr) {
    home = account->pw_dir;
  }
  if (home.empty() || home[0] != '/') return std::nullopt;
  return home;
}

// path, a full path, without "." and empty components, each ".." taking
// away the component before it (none at the root): the path as the dialog
// shows it, whatever links it runs through.
std::string CleanedPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(at, slash - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string cleaned;
  for (const std::string& part : parts) cleaned += "/" + part;
  return cleaned.empty() ? "/" : cleaned;
}

}  // namespace

TypedName ReadTypedName(const std::string& typed, const std::string& folder) {
  TypedName read;
  std::string name = typed;
  if (const Quoted quoted = ReadQuotes(typed); quoted.pair) {
    if (!quoted.name) {
      read.kind = TypedName::Kind::kNotValid;
      return read;
    }
    name = *quoted.name;
    read.exact = true;
  } else if (typed.find_first_not_of(' ') == std::string::npos) {
    return read;  // nothing, or blanks only
  }
  const size_t lastSlash = name.find_last_of('/');
  const bool pattern =
      !read.exact && name.find_first_of("*?", lastSlash == std::string::npos ? 0 : lastSlash + 1) != std::string::npos;
  read.kind = pattern ? TypedName::Kind::kPattern : TypedName::Kind::kName;
  const std::string inFolder = CleanedPath(name[0] == '/' ? name : folder + "/" + name);
  read.path = inFolder;
  // "~/c" is the folder's own "~" when that holds c; a pattern names no
  // file, so its folder decides.
  if (!read.exact && name[0] == '~' && !LeadsToAFile(pattern ? FolderOf(inFolder) : inFolder)) {
    const size_t slash = name.find('/');
    if (std::optional<std::string> home = HomeFolder(name.substr(1, slash == std::string::npos ? slash : slash - 1))) {
      read.path = CleanedPath(*home + (slash == std::string::npos ? "" : name.substr(slash)));
    }
  }
  // "x/" names a folder: where there is none, the dialog says so rather
  // than take a file "x.txt" the user did not name.
  if (name.back() == '/' && read.path != "/") read.path += '/';
  return read;
}

std::string NotOneFileMessage(const std::string& typed) {
  // An empty pair of quotes alone, blanks around it allowed, names no file
  // at all; anything else not valid names more than one, or a name and
  // text beside it.
  const size_t first = typed.find_first_not_of(' ');
  const bool empty = first != std::string::npos && typed.compare(first, 2, "\"\"") == 0 &&
                     typed.find_first_not_of(' ', first + 2) == std::string::npos;
  return typed + "\nファイル名が無効です。\n" +
         (empty ? "引用符の中のファイル名が空です。" : "一度に指定できるファイルは 1 つだけです。");
}

std::string NameInQuestion(const std::string& path, const std::string& folder) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || FolderOf(path) != CleanedPath(folder)) return path;
  return path.substr(slash + 1);
}

}  // namespace ui
