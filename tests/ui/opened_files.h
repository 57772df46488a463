#pragma once
// Which files in a folder anything opens, seen from outside the program
// (inotify), for the tests of a file list that is to open none.
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/inotify.h>
#include <cstdint>
#include <unistd.h>

namespace ui::testing {

// The names of the files in a folder that anything opens while this
// watches it (the folder itself and folders in it left out, unless
// foldersToo); or in several folders. With other events (IN_CREATE), the
// names of the entries anything makes there.
class OpenedFiles {
 public:
  explicit OpenedFiles(const QString& folder) : OpenedFiles(QStringList{folder}) {}
  explicit OpenedFiles(const QStringList& folders, bool foldersToo = false, uint32_t events = IN_OPEN)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), foldersToo_(foldersToo) {
    watching_ = fd_ >= 0;
    for (const QString& folder : folders) {
      watching_ = watching_ && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), events) >= 0;
    }
  }
  ~OpenedFiles() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  bool Watching() const { return watching_; }

  // The files opened so far, each once, in order of name.
  QStringList Names() {
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (const char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && (foldersToo_ || (event->mask & IN_ISDIR) == 0)) {
          names_ << QFile::decodeName(event->name);
        }
        at += sizeof(inotify_event) + event->len;
      }
    }
    names_.removeDuplicates();
    names_.sort();
    return names_;
  }

 private:
  int fd_;
  bool foldersToo_ = false;
  bool watching_ = false;
  QStringList names_;
};

}  // namespace ui::testing
