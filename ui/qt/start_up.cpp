#include "ui/qt/start_up.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/application.h"

namespace ui::qt {
namespace {

// Where Qt tells why it could not load a library, such as a platform plugin
// whose own libraries are missing or broken. Qt keeps these lines to itself
// unless asked; they are asked for while the application object is made, and
// shown only when the start fails.
constexpr char kLibraryLoading[] = "qt.core.library";

// What Qt said while the application object was made.
struct HeldMessage {
  std::string line;
  bool onlyIfFailed = false;  // a library that could not be loaded, asked of Qt for a failed start
};

// What Qt says while the application object is made waits here: after a
// good start it is printed as it came; a failed start ends in Qt's lines
// that name the cause and one line of the program's own, never in Qt's
// advice to reinstall, nor in an abort.
struct StartUp {
  std::vector<HeldMessage> held;
  bool libraryLoadingAsked = false;  // the user's logging rules or QT_DEBUG_PLUGINS show it anyway
  bool noDisplay = false;            // Qt could not connect to any display
};
StartUp* startUp = nullptr;

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string(name) + " is not set" : std::string(name) + "=\"" + value + "\"";
}

[[noreturn]] void EndWith(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

// A start that failed: without a display one line that names the display
// tried (Qt's lines would only repeat it); otherwise Qt's lines, which name
// the cause, and one line that does not blame the display.
[[noreturn]] void EndFailedStart() {
  if (startUp->noDisplay) {
    std::string tried = EnvironmentValue("DISPLAY");
    if (std::getenv("WAYLAND_DISPLAY") != nullptr) tried += ", " + EnvironmentValue("WAYLAND_DISPLAY");
    if (std::getenv("QT_QPA_PLATFORM") != nullptr) tried += ", " + EnvironmentValue("QT_QPA_PLATFORM");
    EndWith(ApplicationName() + ": needs a graphical display, and none could be opened (" + tried +
            "); start it in a desktop session.\n");
  }
  for (const HeldMessage& message : startUp->held) std::fprintf(stderr, "%s\n", message.line.c_str());
  EndWith(ApplicationName() + ": could not start its window system (" + EnvironmentValue("QT_QPA_PLATFORM") + ").\n");
}

void HoldStartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const bool hasCategory = context.category != nullptr;
  if (type == QtFatalMsg) {
    // Qt's own ending when no platform plugin started: advice to reinstall
    // and the list of plugins, which name no cause. Any other is a cause.
    if (!text.contains(QStringLiteral("Reinstalling the application"))) {
      startUp->held.push_back({qFormatLogMessage(type, context, text).toStdString()});
    }
    EndFailedStart();
  }
  HeldMessage message{qFormatLogMessage(type, context, text).toStdString()};
  if (hasCategory && type == QtDebugMsg && std::strcmp(context.category, kLibraryLoading) == 0 &&
      !startUp->libraryLoadingAsked) {
    // Only a library that could not be loaded tells a cause; the others
    // loaded as they should.
    if (!text.contains(QStringLiteral("cannot load"))) return;
    message.onlyIfFailed = true;
  }
  // The X platform's word that no X server answered (or let it in) at DISPLAY.
  if (hasCategory && std::strcmp(context.category, "qt.qpa.xcb") == 0 &&
      text.startsWith(QStringLiteral("could not connect to display"))) {
    startUp->noDisplay = true;
  }
  startUp->held.push_back(message);
}

}  // namespace

void MakeApplication(int& argc, char** argv) {
  StartUp state;
  startUp = &state;
  state.libraryLoadingAsked = QLoggingCategory(kLibraryLoading).isDebugEnabled() ||
                              qEnvironmentVariableIntValue("QT_DEBUG_PLUGINS") > 0;
  // The user's own rules (QT_LOGGING_RULES and the like) still win.
  if (!state.libraryLoadingAsked) QLoggingCategory::setFilterRules(QString(kLibraryLoading) + ".debug=true");
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartUpMessage);
  // Lives as long as the program; windows need it until the very end.
  new QApplication(argc, argv);
  qInstallMessageHandler(previous);
  if (!state.libraryLoadingAsked) QLoggingCategory::setFilterRules(QString());
  // A platform may start without a screen (a frame buffer that is not
  // there); Qt would abort at the first window.
  if (QGuiApplication::primaryScreen() == nullptr) EndFailedStart();
  startUp = nullptr;
  for (const HeldMessage& message : state.held) {
    if (!message.onlyIfFailed) std::fprintf(stderr, "%s\n", message.line.c_str());
  }
}

}  // namespace ui::qt
