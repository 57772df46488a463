// Started as a user starts it, the program either runs, with what Qt said
// while it started, or ends with status 1 and says why: no abort, no advice
// of Qt's. Only a display that could not be reached is blamed on the display,
// and one that refused the program is named as refusing; any other failed
// start shows Qt's lines that name the cause and then one line of the
// program's own. Qt's lines about the libraries it loads show only where they
// name the cause of a failed start, or where the user asked for them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QLibrary>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include "ui/qt/start_up.h"

extern char** environ;

namespace {

struct Ended {
    int status = -1;  // the exit status, or -1 when it did not exit
    std::string output;  // standard output and error together
    bool ranOn = false;  // still running a while after the awaited text, and stopped by the test
};

std::string NameOf(const std::string& var) { return var.substr(0, var.find('=')); }

// Reads what is there; false at the end of the output.
bool ReadSome(int fd, std::string& output)
{
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    output.append(buf, static_cast<size_t>(n));
    return true;
}

// Waits at most `ms` for output; false when none came in time.
bool OutputWithin(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

// The test's environment less every variable that names a display or a Qt
// platform, plus `extra` (which replaces a variable of the same name).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** v = environ; *v != nullptr; ++v) {
        const std::string var = *v;
        const std::string name = NameOf(var);
        bool replaced = false;
        for (const std::string& e : extra) replaced = replaced || NameOf(e) == name;
        if (!replaced && name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
            name != "XDG_SESSION_TYPE")
            env.push_back(var);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Starts `path` with the environment `env` and no more. With `awaited`, a
// start that goes well: once the output holds that text, the program is
// given a second to show it runs on, then stopped.
Ended Start(const char* path, std::vector<std::string> env, const std::string& awaited = "")
{
    std::vector<char*> envp;
    for (std::string& var : env) envp.push_back(var.data());
    envp.push_back(nullptr);

    Ended ended;
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return ended;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "no fork: " << std::strerror(errno);
        return ended;
    }
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        std::string program = path;
        char* argv[] = {program.data(), nullptr};
        ::execve(path, argv, envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (awaited.empty()) {
        while (ReadSome(fds[0], ended.output)) {
        }
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool open = true;
        while (open && ended.output.find(awaited) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            open = !OutputWithin(fds[0], 100) || ReadSome(fds[0], ended.output);
        const auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (open && std::chrono::steady_clock::now() < grace)
            open = !OutputWithin(fds[0], 100) || ReadSome(fds[0], ended.output);
        ended.ranOn = open;
        if (open) ::kill(pid, SIGKILL);
        while (ReadSome(fds[0], ended.output)) {
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    else if (!ended.ranOn) ADD_FAILURE() << "ended by signal " << WTERMSIG(status) << ":\n" << ended.output;
    return ended;
}

Ended RunProgram(const std::vector<std::string>& extra, const std::string& awaited = "")
{
    return Start(PLANNER_PROGRAM, EnvironmentWith(extra), awaited);
}

// No locale at all, as on a fresh machine, in a container or after su -:
// offscreen, with a runtime folder of its own (Qt warns when none is named),
// the sanitizers' options and the user's folders of the test's environment
// (without them Qt would take the home the user database names), and
// `extra`.
std::vector<std::string> NoLocaleWith(const std::string& runtimeFolder, const std::vector<std::string>& extra)
{
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtimeFolder};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "HOME", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// A private X server on a display number of its choosing; none when Xvfb is
// not installed. It lets in only the clients that hold a cookie of the file
// `authority`: no other user of the machine may connect to it meanwhile.
class XServer {
public:
    explicit XServer(const std::string& authority)
    {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
            const std::string fd = std::to_string(fds[1]);
            const char* args[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                                  "-nolisten", "tcp", "-auth", authority.c_str(), nullptr};
            ::execvp("Xvfb", const_cast<char* const*>(args));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        while (pid_ > 0 && number.find('\n') == std::string::npos && OutputWithin(fds[0], 10000) &&
               ReadSome(fds[0], number)) {
        }
        ::close(fds[0]);
        if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~XServer()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const { return display_; }  // empty when it did not start

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Whether an X server listens for display :n on this machine: at its socket
// file, or at the abstract socket of that name, which a client tries too
// and which a server outside this file system (a chroot's host) may hold.
bool XServerListensAt(int n)
{
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    struct stat st {};
    if (::stat(socket.c_str(), &st) == 0) return true;
    std::ifstream sockets("/proc/net/unix");
    for (std::string line; std::getline(sockets, line);) {
        const size_t name = line.rfind(" @" + socket);
        if (name != std::string::npos && name + 2 + socket.size() == line.size()) return true;
    }
    return false;
}

// A path no file is at: /dev/fb<n> for the first n that has none.
std::string MissingFrameBuffer()
{
    struct stat st {};
    int n = 17;
    while (::stat(("/dev/fb" + std::to_string(n)).c_str(), &st) == 0) ++n;
    return "/dev/fb" + std::to_string(n);
}

// An X authority file with one random cookie for any display (family
// "wild"); false when it could not be written.
bool WriteCookieFile(const std::string& path)
{
    std::string cookie(16, '\0');
    if (!std::ifstream("/dev/urandom", std::ios::binary).read(cookie.data(), 16)) return false;
    std::string entry = {'\xff', '\xff', 0, 0, 0, 0};  // the family, no address, no display number
    const std::string name = "MIT-MAGIC-COOKIE-1";
    entry += {0, static_cast<char>(name.size())};
    entry += name;
    entry += {0, 16};
    entry += cookie;
    return static_cast<bool>(std::ofstream(path, std::ios::binary) << entry);
}

// Where the last of `parts` is in `output`, each found after the one before;
// npos when one is missing or out of order.
size_t FindInOrder(const std::string& output, const std::vector<std::string>& parts)
{
    size_t at = 0;
    for (const std::string& part : parts) {
        at = output.find(part, at);
        if (at == std::string::npos) break;
    }
    return at;
}

// How a start ends.
enum class Outcome {
    kOneLine,    // status 1 and the program's line alone
    kQtsLines,   // status 1, Qt's lines that name the cause, then the program's line
    kRunsOn,     // a good start: the program runs on after what Qt said
};

// The starts that end one way, a test of its own for each way, so that
// CTest runs them side by side.
class ProgramStartEnding : public testing::TestWithParam<Outcome> {};

TEST_P(ProgramStartEnding, AFailedStartSaysWhyAndAGoodOneRunsOn)
{
    // A working display, and the X platform plugin found but not loadable:
    // one of the libraries it needs is broken (an empty file); so is the one
    // the libinput input plugin needs. The display lets in only the holders
    // of its cookie; without it (an empty authority file) it refuses the
    // program.
    char folder[] = "/tmp/planner-broken-libs-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string cookies = std::string(folder) + "/cookies";
    const std::string noCookies = std::string(folder) + "/no-cookies";
    ASSERT_TRUE(WriteCookieFile(cookies));
    std::ofstream(noCookies).close();
    // Only the starts that show Qt's lines need the working display.
    const bool haveXvfb =
        GetParam() == Outcome::kQtsLines && std::system("command -v Xvfb >/dev/null 2>&1") == 0;
    std::optional<XServer> server;
    if (haveXvfb) {
        server.emplace(cookies);
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    }
    const std::string brokenLibrary = std::string(folder) + "/libxcb-icccm.so.4";
    std::ofstream(brokenLibrary).close();
    const std::string brokenInputLibrary = std::string(folder) + "/libinput.so.10";
    std::ofstream(brokenInputLibrary).close();
    // A rule file of the user's that shows which libraries Qt loads.
    const std::string qtProject = std::string(folder) + "/QtProject";
    ::mkdir(qtProject.c_str(), 0700);
    std::ofstream(qtProject + "/qtlogging.ini") << "[Rules]\nqt.core.library.debug=true\n";
    const char* libraryPath = std::getenv("LD_LIBRARY_PATH");
    const std::string brokenPath =
        "LD_LIBRARY_PATH=" + std::string(folder) + (libraryPath != nullptr ? ":" + std::string(libraryPath) : "");

    // A display number no X server on this machine answers at.
    int unused = 77;
    while (XServerListensAt(unused)) ++unused;
    const std::string display = ":" + std::to_string(unused);
    const std::string frameBuffer = MissingFrameBuffer();
    struct Case {
        std::vector<std::string> env;
        std::vector<std::string> said;  // in this order; the last is the program's line that ends a failed start
        Outcome outcome;
        std::vector<std::string> unsaid = {};  // nowhere in the output
    };
    std::vector<Case> cases = {
        {{}, {"planner: needs a graphical display, and none could be opened (DISPLAY is not set); start it in a "
              "desktop session."}, Outcome::kOneLine},
        {{"DISPLAY=" + display},
         {"planner: needs a graphical display, and none could be opened (DISPLAY=\"" + display +
          "\"); start it in a desktop session."}, Outcome::kOneLine},
        {{"DISPLAY=" + display, "WAYLAND_DISPLAY=planner-test-none"},
         {"planner: needs a graphical display, and none could be opened (DISPLAY=\"" + display +
          "\", WAYLAND_DISPLAY=\"planner-test-none\"); start it in a desktop session."}, Outcome::kOneLine},
        // The platform starts, but without a screen (no frame buffer there);
        // its plugin loaded well, which tells nothing.
        {{"QT_QPA_PLATFORM=linuxfb:fb=" + frameBuffer},
         {"Failed to open framebuffer " + frameBuffer,
          "planner: could not start its window system (QT_QPA_PLATFORM=\"linuxfb:fb=" + frameBuffer + "\")."},
         Outcome::kQtsLines, {"loaded library"}},
        // A platform that does not exist: Qt's list of those that do.
        {{"QT_QPA_PLATFORM=planner-test-none"},
         {"Could not find the Qt platform plugin \"planner-test-none\"", "Available platform plugins are: ",
          "offscreen", "planner: could not start its window system (QT_QPA_PLATFORM=\"planner-test-none\")."},
         Outcome::kQtsLines},
        // A warning while the application object is made.
        {{"QT_QPA_PLATFORM=offscreen", "QT_STYLE_OVERRIDE=planner-test-none"},
         {"QApplication: invalid style override 'planner-test-none' passed, ignoring it."}, Outcome::kRunsOn},
        // A plugin that cannot be loaded on a good start is Qt's business:
        // its warning shows, the library's own line does not.
        {{"QT_QPA_PLATFORM=offscreen", "QT_QPA_GENERIC_PLUGINS=libinput", brokenPath},
         {"No such plugin for spec \"libinput\""}, Outcome::kRunsOn, {"cannot load", "qt.core.library"}},
        // The user's own rules that show the libraries Qt loads: all of them
        // show, from the environment or from the user's rule file.
        {{"QT_QPA_PLATFORM=offscreen", "QT_LOGGING_RULES=qt.core.library.debug=true"},
         {"libqoffscreen.so\" loaded library"}, Outcome::kRunsOn},
        {{"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + std::string(folder)},
         {"libqoffscreen.so\" loaded library"}, Outcome::kRunsOn},
    };
    if (haveXvfb) {
        // Qt's lines name the plugin and the library that failed it.
        cases.push_back({{"DISPLAY=" + server->Display(), "XAUTHORITY=" + cookies, brokenPath},
                         {brokenLibrary, "Could not load the Qt platform plugin \"xcb\"",
                          "planner: could not start its window system (QT_QPA_PLATFORM is not set)."},
                         Outcome::kQtsLines});
        // X prints the server's reason itself; the program names the
        // display that refused it, and does not claim there is none.
        cases.push_back({{"DISPLAY=" + server->Display(), "XAUTHORITY=" + noCookies},
                         {"Authorization required",
                          "planner: the graphical display refused the connection (DISPLAY=\"" +
                              server->Display() + "\", XAUTHORITY=\"" + noCookies + "\")."},
                         Outcome::kQtsLines, {"could not connect"}});
    }
    for (const Case& c : cases) {
        if (c.outcome != GetParam()) continue;
        SCOPED_TRACE(c.said.back());
        const Ended ended = RunProgram(c.env, c.outcome == Outcome::kRunsOn ? c.said.back() : "");
        if (c.outcome == Outcome::kOneLine) {
            EXPECT_EQ(ended.status, 1);
            EXPECT_EQ(ended.output, c.said.back() + "\n");
            continue;
        }
        for (const std::string& text : c.unsaid)
            EXPECT_EQ(ended.output.find(text), std::string::npos) << "'" << text << "' in:\n" << ended.output;
        const size_t last = FindInOrder(ended.output, c.said);
        EXPECT_NE(last, std::string::npos) << "not all it should say, or not in order:\n" << ended.output;
        EXPECT_EQ(ended.output.find("Reinstalling"), std::string::npos) << ended.output;
        EXPECT_EQ(ended.output.find("needs a graphical display"), std::string::npos) << ended.output;
        if (c.outcome == Outcome::kRunsOn) {
            EXPECT_TRUE(ended.ranOn) << "ended with status " << ended.status << ":\n" << ended.output;
            EXPECT_EQ(ended.output.find("planner:"), std::string::npos) << ended.output;
        } else {
            EXPECT_EQ(ended.status, 1);
            if (last != std::string::npos) {
                EXPECT_EQ(ended.output.substr(last), c.said.back() + "\n") << "the program's line ends the output";
            }
        }
    }
    for (const std::string& file :
         {brokenLibrary, brokenInputLibrary, cookies, noCookies, qtProject + "/qtlogging.ini"})
        std::remove(file.c_str());
    ::rmdir(qtProject.c_str());
    ::rmdir(folder);
    if (GetParam() == Outcome::kQtsLines && !haveXvfb)
        GTEST_SKIP() << "the start with a working display: Xvfb is not installed (scripts/setup.sh --tests)";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ProgramStartEnding,
                         testing::Values(Outcome::kOneLine, Outcome::kQtsLines, Outcome::kRunsOn),
                         [](const testing::TestParamInfo<Outcome>& info) {
                             switch (info.param) {
                             case Outcome::kOneLine: return "InOneLine";
                             case Outcome::kQtsLines: return "InQtsLines";
                             case Outcome::kRunsOn: return "RunningOn";
                             }
                             return "";
                         });

// Qt needs a UTF-8 character type and takes one itself where the user's
// locale has none, saying so (Qt 6.8) in four lines that read like an error.
// The program takes it before Qt starts, as Qt would, and Qt says nothing:
// the same locale otherwise, and a user's UTF-8 locale as it was, its
// variables too. A locale that is not installed is no locale.
TEST(ProgramStart, WithoutAUtf8LocaleItTakesAUtf8CharacterTypeAndQtSaysNothing)
{
    const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
    ::freelocale(utf8);
    char runtimeFolder[] = "/tmp/planner-runtime-XXXXXX";
    ASSERT_NE(::mkdtemp(runtimeFolder), nullptr);
    const std::string cUtf8Ctype = "LC_CTYPE=C.UTF-8 LC_NUMERIC=C LC_TIME=C LC_COLLATE=C LC_MONETARY=C "
                                   "LC_MESSAGES=C codeset=UTF-8";
    struct Case {
        std::vector<std::string> locale;
        std::string categories;
        bool kept;  // the locale variables stay as they were given
    };
    const Case cases[] = {
        {{}, cUtf8Ctype, false},
        {{"LANG=POSIX"}, cUtf8Ctype, false},
        {{"LANG=planner-test-none.UTF-8"}, cUtf8Ctype, false},
        // LC_ALL wins over LC_CTYPE: it gives way to one variable for each
        // other category, which keep what it said.
        {{"LC_ALL=C", "LANG=C.UTF-8", "LC_NUMERIC=C.UTF-8"}, cUtf8Ctype, false},
        {{"LANG=C.UTF-8"},
         "LC_CTYPE=C.UTF-8 LC_NUMERIC=C.UTF-8 LC_TIME=C.UTF-8 LC_COLLATE=C.UTF-8 LC_MONETARY=C.UTF-8 "
         "LC_MESSAGES=C.UTF-8 codeset=UTF-8",
         true},
        {{"LC_CTYPE=C.utf8"},
         "LC_CTYPE=C.utf8 LC_NUMERIC=C LC_TIME=C LC_COLLATE=C LC_MONETARY=C LC_MESSAGES=C codeset=UTF-8", true},
        {{"LC_ALL=C.UTF-8", "LC_CTYPE=C"},
         "LC_CTYPE=C.UTF-8 LC_NUMERIC=C.UTF-8 LC_TIME=C.UTF-8 LC_COLLATE=C.UTF-8 LC_MONETARY=C.UTF-8 "
         "LC_MESSAGES=C.UTF-8 codeset=UTF-8",
         true},
    };
    for (const Case& c : cases) {
        std::string given;
        for (const std::string& var : c.locale) given += (given.empty() ? "" : " ") + var;
        SCOPED_TRACE("started with: " + given);
        const Ended ended = Start(LOCALE_PROBE, NoLocaleWith(runtimeFolder, c.locale));
        EXPECT_EQ(ended.status, 0);
        const size_t end = ended.output.find('\n');
        EXPECT_EQ(ended.output.substr(0, end), c.categories) << ended.output;
        if (c.kept) {
            std::vector<std::string> sorted = c.locale;
            std::sort(sorted.begin(), sorted.end());
            std::string variables;
            for (const std::string& var : sorted) variables += (variables.empty() ? "" : " ") + var;
            EXPECT_EQ(ended.output.substr(end == std::string::npos ? end : end + 1), variables + "\n");
        } else {
            EXPECT_EQ(std::count(ended.output.begin(), ended.output.end(), '\n'), 2) << ended.output;
        }
    }
    // The program itself, started with no locale: a warning asked for here
    // tells that the start went well; Qt says nothing of the locale.
    const std::string awaited = "QApplication: invalid style override 'planner-test-none' passed, ignoring it.";
    const Ended ended = Start(PLANNER_PROGRAM, NoLocaleWith(runtimeFolder, {"QT_STYLE_OVERRIDE=planner-test-none"}), awaited);
    EXPECT_TRUE(ended.ranOn) << "ended with status " << ended.status << ":\n" << ended.output;
    EXPECT_NE(ended.output.find(awaited), std::string::npos) << ended.output;
    EXPECT_EQ(ended.output.find("locale"), std::string::npos) << ended.output;
    ::rmdir(runtimeFolder);
}

// After a good start Qt's lines about the libraries it loads are off again,
// as they were before it: a plugin loaded later (one a dialog needs, say)
// tells nothing unless the user asked.
TEST(ProgramStart, AGoodStartLeavesQtsLibraryLinesOff)
{
    for (const char* asking : {"QT_LOGGING_RULES", "QT_LOGGING_CONF", "QT_DEBUG_PLUGINS"}) ::unsetenv(asking);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;  // Qt keeps both for the life of its application object
    static char name[] = "planner";
    static char* argv[] = {name, nullptr};
    ui::qt::MakeApplication(argc, argv);
    static std::vector<std::string> said;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        said.push_back(text.toStdString());
    });
    QLibrary missing(QStringLiteral("planner-test-none"));
    EXPECT_FALSE(missing.load());
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(said.empty()) << said.front();
}

}  // namespace
