#pragma once
// Starts the Qt backend, and registers the program's resources for the
// tests that run the program's windows on it. Qt keeps argc and argv for
// the life of its application object, so they live as long as the program;
// a second start in the same program reuses that object. The settings
// (the program's, with the folder its file dialogs start in and the state
// of Qt's dialog) are the test program's own, in a folder made for it
// (XDG_CONFIG_HOME): a
// test depends on none of the user's, and leaves the user's as they were.
// A test that runs its program again, as a later start of the program,
// names the folder that start keeps its settings in (kQtSettingsVariable).
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>

#include "resources/resources.h"
#include "ui/qt/qt_backend.h"

constexpr const char* kQtSettingsVariable = "PLANNER_TEST_QT_SETTINGS";

inline void StartQt(const char* programName) {
  static const char* given = std::getenv(kQtSettingsVariable);
  // Made only where no folder is named: a later start, which a test may
  // kill, then makes no folder that would outlive it.
  static const std::unique_ptr<QTemporaryDir> settings =
      given != nullptr ? nullptr : std::make_unique<QTemporaryDir>();
  static const bool settingsApart =
      setenv("XDG_CONFIG_HOME", given != nullptr ? given : settings->path().toLocal8Bit().constData(), 1) == 0;
  static_cast<void>(settingsApart);
  static int argc = 1;
  static std::string name = programName;
  static char* argv[] = {name.data(), nullptr};
  ui::UseQtBackend(argc, argv);
}

inline void StartQtWithResources(const char* programName) {
  StartQt(programName);
  RegisterResources();
}
