#pragma once
// The log of opens (open_log.cpp, loaded first into a program a test
// starts): the environment that loads it, and what it logged.
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <map>
#include <string>

namespace ui::testing {

// The environment a later start is given for it to log each file it opens
// under the folder named (which ends in "/") to the file log.
inline std::map<std::string, std::string> LoggingOpens(const QString& log, const std::string& under) {
  // Ahead of any library the run was given to load.
  const char* preloaded = std::getenv("LD_PRELOAD");
  std::string preload = PLANNER_OPEN_LOG_LIBRARY;
  if (preloaded != nullptr && *preloaded != '\0') preload += std::string(":") + preloaded;
  // The sanitizers' library will not run unless it is loaded first, and
  // the log's comes before it.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  std::string options = sanitizer != nullptr && *sanitizer != '\0' ? std::string(sanitizer) + ":" : std::string();
  options += "verify_asan_link_order=0";
  return {{"LD_PRELOAD", preload},
          {"ASAN_OPTIONS", options},
          {"PLANNER_OPEN_LOG", QFile::encodeName(log).toStdString()},
          {"PLANNER_OPEN_LOG_UNDER", under}};
}

// The files a later start logged as it opened them, each once.
inline QStringList LoggedOpens(const QString& log) {
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList opened = QFile::decodeName(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  opened.removeDuplicates();
  return opened;
}

}  // namespace ui::testing
