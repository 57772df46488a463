#include "ui/qt/start_up.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/application.h"

namespace ui::qt {
namespace {

// What Qt says while the application object is made waits here, so that a
// start without a display ends in one line of the program's own instead of
// Qt's, which would advise reinstalling and abort.
std::vector<std::string>* heldMessages = nullptr;

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string(name) + " is not set" : std::string(name) + "=\"" + value + "\"";
}

// The only fatal message while the application object is made is Qt's: no
// window system could be reached.
void HoldStartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    heldMessages->push_back(qFormatLogMessage(type, context, text).toStdString());
    return;
  }
  std::string tried = EnvironmentValue("DISPLAY");
  if (std::getenv("WAYLAND_DISPLAY") != nullptr) tried += ", " + EnvironmentValue("WAYLAND_DISPLAY");
  if (std::getenv("QT_QPA_PLATFORM") != nullptr) tried += ", " + EnvironmentValue("QT_QPA_PLATFORM");
  const std::string line = ApplicationName() + ": needs a graphical display, and none could be opened (" +
                           tried + "); start it in a desktop session.\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void MakeApplication(int& argc, char** argv) {
  std::vector<std::string> held;
  heldMessages = &held;
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartUpMessage);
  // Lives as long as the program; windows need it until the very end.
  new QApplication(argc, argv);
  qInstallMessageHandler(previous);
  heldMessages = nullptr;
  for (const std::string& line : held) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace ui::qt
