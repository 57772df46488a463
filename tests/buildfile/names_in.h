#pragma once
// How many names a folder holds: a temporary file a save left shows.
#include <dirent.h>

#include <cstring>
#include <string>

// The names in folder, less "." and ".."; -1 when it cannot be read.
inline int NamesIn(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return -1;
  int n = 0;
  while (const dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++n;
  ::closedir(d);
  return n;
}
