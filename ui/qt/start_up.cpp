#include "ui/qt/start_up.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QScreen>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/qt/keyboard_cues.h"
#include "ui/qt/message_box.h"
#include "ui/qt/utf8_locale.h"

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
// that name the cause (and the platforms there are) and one line of the
// program's own, never in Qt's advice to reinstall, nor in an abort.
struct StartUp {
  std::vector<HeldMessage> held;
  bool libraryLoadingAsked = false;  // the user's logging rules or QT_DEBUG_PLUGINS show it anyway
  bool noDisplay = false;            // Qt could not connect to the X server at DISPLAY
};
StartUp* startUp = nullptr;

QApplication* application = nullptr;  // the one MakeApplication made, until EndApplication

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string(name) + " is not set" : std::string(name) + "=\"" + value + "\"";
}

// Whether `fd` connects to `address` within two seconds; closes it.
bool Connects(int fd, const sockaddr* address, socklen_t length) {
  if (fd < 0) return false;
  bool connected = ::connect(fd, address, length) == 0;
  if (!connected && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    connected = ::poll(&p, 1, 2000) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  ::close(fd);
  return connected;
}

bool LocalSocketAnswers(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t start = abstract ? 1 : 0;  // an abstract name starts with a NUL
  if (start + path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + start, path.data(), path.size());
  const size_t length = offsetof(sockaddr_un, sun_path) + start + path.size() + (abstract ? 0 : 1);
  return Connects(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0),
                  reinterpret_cast<sockaddr*>(&address), static_cast<socklen_t>(length));
}

bool TcpAnswers(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.empty() ? "localhost" : host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
    return false;
  bool answers = false;
  for (const addrinfo* a = found; a != nullptr && !answers; a = a->ai_next) {
    answers = Connects(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol),
                       a->ai_addr, a->ai_addrlen);
  }
  ::freeaddrinfo(found);
  return answers;
}

// Whether an X server takes connections at `display`, read as X reads
// DISPLAY ([protocol/][host]:number[.screen]): its socket accepts one,
// whatever the server then says. Qt's word alone does not tell a server that
// refused the program (a user it does not know, as under sudo) from none.
bool XServerAnswers(const std::string& display) {
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos || colon + 1 == display.size()) return false;
  char* end = nullptr;
  const long number = std::strtol(display.c_str() + colon + 1, &end, 10);
  if (end == display.c_str() + colon + 1 || (*end != '\0' && *end != '.') || number < 0 || number > 59535) return false;
  std::string host = display.substr(0, colon);
  std::string protocol;
  if (host.find('/') != std::string::npos) {
    protocol = host.substr(0, host.find('/'));
    host = host.substr(host.find('/') + 1);
  }
  if (host == "unix") {
    host.clear();
    protocol = "unix";
  }
  const int port = 6000 + static_cast<int>(number);
  if (!host.empty() || (!protocol.empty() && protocol != "unix")) return TcpAnswers(host, port);
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  // As X does: the abstract socket, the socket file, and without a protocol
  // named, TCP on this machine.
  return LocalSocketAnswers(path, true) || LocalSocketAnswers(path, false) ||
         (protocol.empty() && TcpAnswers("", port));
}

[[noreturn]] void EndWith(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

// A start that failed: without a display one line that names the display
// tried (Qt's lines would only repeat it); a display that is there but
// refused the program has said why itself (X prints the server's reason
// straight to standard error), and one line names it; otherwise Qt's lines,
// which name the cause, and one line that does not blame the display.
[[noreturn]] void EndFailedStart() {
  const char* display = std::getenv("DISPLAY");
  if (startUp->noDisplay && display != nullptr && XServerAnswers(display)) {
    EndWith(ApplicationName() + ": the graphical display refused the connection (" + EnvironmentValue("DISPLAY") +
            ", " + EnvironmentValue("XAUTHORITY") + ").\n");
  }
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
    // Qt's own ending when no platform plugin started: advice to reinstall,
    // which names no cause, and the list of the platforms there are, which
    // helps choose another (QT_QPA_PLATFORM). Any other ending is a cause.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      if (line.contains(QStringLiteral("Reinstalling the application"))) continue;
      startUp->held.push_back({qFormatLogMessage(type, context, line).toStdString()});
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
  TakeUtf8CharacterType();
  StartUp state;
  startUp = &state;
  state.libraryLoadingAsked = QLoggingCategory(kLibraryLoading).isDebugEnabled() ||
                              qEnvironmentVariableIntValue("QT_DEBUG_PLUGINS") > 0;
  // Rules set here come after the qtlogging.ini files and before
  // QT_LOGGING_CONF and QT_LOGGING_RULES. A rule of the user's that shows
  // these lines, from any of them, is seen above: they are then printed as
  // they come. One that hides them still wins from QT_LOGGING_CONF or
  // QT_LOGGING_RULES; from a qtlogging.ini it gives way to this one while the
  // application object is made, so a failed start still names a library
  // that could not be loaded.
  if (!state.libraryLoadingAsked) QLoggingCategory::setFilterRules(QString(kLibraryLoading) + ".debug=true");
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartUpMessage);
  // Windows need it until the last of them is gone (EndApplication).
  application = new QApplication(argc, argv);
  qInstallMessageHandler(previous);
  if (!state.libraryLoadingAsked) QLoggingCategory::setFilterRules(QString());
  // A platform may start without a screen (a frame buffer that is not
  // there); Qt would abort at the first window.
  if (QGuiApplication::primaryScreen() == nullptr) EndFailedStart();
  startUp = nullptr;
  for (const HeldMessage& message : state.held) {
    if (!message.onlyIfFailed) std::fprintf(stderr, "%s\n", message.line.c_str());
  }
  ShowEveryMessageBoxAsPlainText();  // Qt's own boxes too: they name files
  ShowFocusInWindowsOpenedFromTheKeyboard();
}

void EndApplication() {
  if (application == nullptr) return;
  delete application;
  application = nullptr;
}

}  // namespace ui::qt
