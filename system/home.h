#pragma once
// The user's home folder, one reading of it for all the program does with
// it: the trash, the settings folder and "~" typed in a file dialog.
// Nothing here knows windows.

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace sys {

// The user's home, as GLib finds it: HOME, else (HOME unset or empty) the
// home the password database gives the user, never the system's top by
// default; empty when neither gives one. In the system's bytes, as given
// (not checked to be a full path).
inline std::string UserHome() {
  const char* variable = std::getenv("HOME");
  if (variable != nullptr && *variable != '\0') return variable;
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16 * 1024);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < 1024 * 1024) {
    buffer.resize(buffer.size() * 2);
  }
  return found != nullptr && found->pw_dir != nullptr ? std::string(found->pw_dir) : std::string();
}

}  // namespace sys
