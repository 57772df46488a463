#pragma once
// Starts the Qt backend, and registers the program's resources for the
// tests that run the program's windows on it. Qt keeps argc and argv for
// the life of its application object, so they live as long as the program;
// a second start in the same program reuses that object.
#include <string>

#include "resources/resources.h"
#include "ui/qt/qt_backend.h"

inline void StartQt(const char* programName) {
  static int argc = 1;
  static std::string name = programName;
  static char* argv[] = {name.data(), nullptr};
  ui::UseQtBackend(argc, argv);
}

inline void StartQtWithResources(const char* programName) {
  StartQt(programName);
  RegisterResources();
}
