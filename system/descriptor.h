#pragma once
// A file descriptor of the program's own, closed when it goes, and a write
// that writes all it is given. What the program keeps and writes (a build
// file, its settings, the trash) goes through descriptors opened and
// checked once, never by name twice, and no way out leaves one open.
// Nothing here knows windows: the build file's code and the dialog layer
// share it.

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

namespace sys {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { Close(); }

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now, for a close whose error counts: close's result, 0 when
  // there was nothing to close.
  int Close() { return fd_ < 0 ? 0 : ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// Writes all size bytes at data to fd. False when a write fails, errno
// saying why; a write that stores nothing counts as a full disk (ENOSPC).
inline bool WriteAll(int fd, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace sys
