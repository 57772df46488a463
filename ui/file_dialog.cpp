#include "ui/file_dialog.h"

#include <sys/stat.h>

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

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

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

}  // namespace ui
