// A library a test loads into a program it starts (LD_PRELOAD) to learn
// which files the program opens: every open, openat and fopen of a path
// under the folder PLANNER_OPEN_LOG_UNDER names is written, a line each,
// to the file PLANNER_OPEN_LOG names, before the file is opened. A test
// of a read that would block or drain (a file of the kernel's) sees the
// open itself, whatever the read would have done.
//
// The opens may come from any thread, and from a signal handler; so the
// log is written with system calls alone (no allocation, no locks, no
// stdio), one write a line on a file opened to append. The opens
// themselves are made by system calls too, which needs no lookup of the
// next library's functions (fopen excepted) and works however early an
// open comes.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxPath = 4096;

size_t Length(const char* text) {
  size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// Where the log goes and the folder watched, read from the environment
// once, as the library is loaded: before the program's threads start.
char logFile[kMaxPath];
char watched[kMaxPath];

// Copies an environment variable's value into setting; empty when there is
// none or it does not fit.
void Read(const char* name, char* setting) {
  const char* value = getenv(name);
  setting[0] = '\0';
  if (value == nullptr || Length(value) >= kMaxPath) return;
  for (size_t k = 0; k <= Length(value); ++k) setting[k] = value[k];
}

__attribute__((constructor)) void ReadSettings() {
  Read("PLANNER_OPEN_LOG", logFile);
  Read("PLANNER_OPEN_LOG_UNDER", watched);
}

// Appends text to line; false when it does not fit.
bool Append(char* line, size_t& used, const char* text, size_t n) {
  if (used + n >= kMaxPath) return false;
  for (size_t k = 0; k < n; ++k) line[used++] = text[k];
  return true;
}

// The path as a full one: a relative path is read in the folder dirfd
// holds (the working folder for AT_FDCWD). Empty when that cannot be told.
bool FullPath(int dirfd, const char* path, char* full, size_t& used) {
  used = 0;
  if (path[0] != '/') {
    long n;
    if (dirfd == AT_FDCWD) {
      n = syscall(SYS_getcwd, full, kMaxPath);
      if (n > 0) n = static_cast<long>(Length(full));
    } else {
      char link[32] = "/proc/self/fd/";
      size_t at = Length(link);
      char digits[12];
      size_t count = 0;
      for (unsigned value = static_cast<unsigned>(dirfd); count == 0 || value != 0; value /= 10) {
        digits[count++] = static_cast<char>('0' + value % 10);
      }
      while (count > 0) link[at++] = digits[--count];
      link[at] = '\0';
      n = syscall(SYS_readlinkat, AT_FDCWD, link, full, kMaxPath - 1);
    }
    if (n <= 0) return false;
    used = static_cast<size_t>(n);
    if (full[used - 1] != '/' && !Append(full, used, "/", 1)) return false;
  }
  return Append(full, used, path, Length(path));
}

void Record(int dirfd, const char* path) {
  if (path == nullptr) return;
  if (logFile[0] == '\0' || watched[0] == '\0') return;
  char line[kMaxPath];
  size_t used = 0;
  if (!FullPath(dirfd, path, line, used)) return;
  const size_t prefix = Length(watched);
  if (used < prefix) return;
  for (size_t k = 0; k < prefix; ++k) {
    if (line[k] != watched[k]) return;
  }
  line[used++] = '\n';
  const long fd =
      syscall(SYS_openat, AT_FDCWD, logFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  syscall(SYS_write, fd, line, used);
  syscall(SYS_close, fd);
}

// The mode argument, present only when the file may be made.
mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

int OpenAt(int dirfd, const char* path, int flags, mode_t mode) {
  Record(dirfd, path);
  return static_cast<int>(syscall(SYS_openat, dirfd, path, flags, mode));
}

using Fopen = FILE* (*)(const char*, const char*);

}  // namespace

// The 64-bit names are the same calls on a 64-bit system, and so share
// one body each.
extern "C" {

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenAt(AT_FDCWD, path, flags, mode);
}
__attribute__((visibility("default"), alias("open"))) int open64(const char* path, int flags, ...);

__attribute__((visibility("default"))) int openat(int dirfd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenAt(dirfd, path, flags, mode);
}
__attribute__((visibility("default"), alias("openat"))) int openat64(int dirfd, const char* path, int flags, ...);

// What a build with checked calls (_FORTIFY_SOURCE) calls for an open of
// two arguments.
__attribute__((visibility("default"))) int __open_2(const char* path, int flags) {
  return OpenAt(AT_FDCWD, path, flags, 0);
}
__attribute__((visibility("default"), alias("__open_2"))) int __open64_2(const char* path, int flags);
__attribute__((visibility("default"))) int __openat_2(int dirfd, const char* path, int flags) {
  return OpenAt(dirfd, path, flags, 0);
}
__attribute__((visibility("default"), alias("__openat_2"))) int __openat64_2(int dirfd, const char* path, int flags);

__attribute__((visibility("default"))) FILE* fopen(const char* path, const char* mode) {
  Record(AT_FDCWD, path);
  static const auto next = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen"));
  return next != nullptr ? next(path, mode) : nullptr;
}
__attribute__((visibility("default"), alias("fopen"))) FILE* fopen64(const char* path, const char* mode);

}  // extern "C"
