// A test run as root runs its cases about permissions as nobody: code that
// stands for anyone's. Such a case must reach nothing of root's world:
//  - Started from root's terminal, no terminal: a process of nobody's in
//    root's session could open /dev/tty and push a command line into root's
//    shell (TIOCSTI), and one holding the terminal as its input or output
//    could read what root types. The tests of the terminal put a
//    pseudo-terminal in front of a child as its controlling terminal, its
//    input and its output, as a login does, then take each way to nobody
//    from there and look from inside.
//  - No proxy variable of root's environment: a proxy's address may carry
//    its password. The tests of the environment run a copy of this program
//    started with such variables, in several cases of their names, take
//    each way to nobody from there and look at the environment nobody was
//    given.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/as_nobody.h"
#include "tests/buildfile/as_user.h"

namespace {

// Set for the copy of this program that RunThisTestAgainAsNobody starts.
constexpr char kCopyUnderTerminal[] = "PLANNER_TEST_COPY_UNDER_TERMINAL";

// The controlling terminal of this process as /proc gives it (tty_nr, the
// fifth field after the command's name); 0 for none.
long ControllingTerminal() {
  std::ifstream in("/proc/self/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(name_end + 1));
  std::string state;
  long parent = 0, group = 0, session = 0, terminal = -1;
  fields >> state >> parent >> group >> session >> terminal;
  return terminal;
}

// What of a terminal this process reaches, in words; empty for nothing.
// Where the system has no /dev/tty (the Debian 13 root makes none), the
// controlling terminal still shows in /proc.
std::string TerminalReached() {
  std::string reached;
  if (const long terminal = ControllingTerminal(); terminal != 0)
    reached += "a controlling terminal (device " + std::to_string(terminal) + "); ";
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    reached += "/dev/tty opens; ";
    ::close(tty);
  } else if (errno != ENXIO && errno != ENOENT) {
    reached += std::string("/dev/tty fails otherwise than for want of a terminal: ") + std::strerror(errno) + "; ";
  }
  if (::isatty(STDIN_FILENO)) reached += "a terminal as its input; ";
  if (::isatty(STDOUT_FILENO) || ::isatty(STDERR_FILENO)) reached += "a terminal as its output; ";
  return reached;
}

// Makes this process, a forked child, lead a session of its own whose
// controlling terminal, input and output are a new pseudo-terminal, as
// when root starts the tests from a terminal. The reason when it cannot;
// empty when done. The master stays open as long as the child lives, so
// the terminal does not hang up under it. What this child prints itself
// goes to that terminal, which nothing reads: its checks fail the test all
// the same, by its status. InChild has made the child lead a session of
// its own already.
std::string LeadASessionWithATerminal() {
  if (::getsid(0) != ::getpid() && ::setsid() < 0)
    return std::string("no session of its own: ") + std::strerror(errno);
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
    return std::string("no pseudo-terminal to be had: ") + std::strerror(errno);
  const char* name = ::ptsname(master);
  // Opened without O_NOCTTY by a session leader with none, it becomes the
  // session's controlling terminal.
  const int terminal = name == nullptr ? -1 : ::open(name, O_RDWR);
  if (terminal < 0)
    return std::string("the pseudo-terminal does not open: ") + std::strerror(errno);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::dup2(terminal, fd) < 0) return std::string("the pseudo-terminal is not taken: ") + std::strerror(errno);
  }
  if (terminal > STDERR_FILENO) ::close(terminal);
  if (ControllingTerminal() == 0) return "the pseudo-terminal did not become the controlling terminal";
  return {};
}

// Why nothing runs as nobody here; empty when the tests run as root and
// nobody is there to be.
std::string WhyNoNobody() {
  if (::geteuid() != 0) return "the tests run as their own user: nothing of theirs runs as another";
  std::string why;
  as_nobody::Nobody(why);
  return why;
}

// Why no copy of this program can be run as nobody here; empty when one
// can.
std::string WhyNoCopyAsNobody() {
  if (std::string why = WhyNoNobody(); !why.empty()) return why;
  if (as_nobody::Program("setpriv").empty()) return "there is no setpriv to run the copy as nobody";
  return {};
}

// In the copy run as nobody, which marker marks: checks that it is nobody
// and that look finds nothing of root's. False elsewhere.
bool CheckedInTheCopyAsNobody(const char* marker, std::string (*look)()) {
  if (std::getenv(marker) == nullptr) return false;
  EXPECT_NE(::geteuid(), 0u) << "the copy runs as root";
  EXPECT_EQ(look(), "");
  return true;
}

// The copy of the test program that a case about permissions runs as
// nobody: spawned by root under a terminal, it finds none.
TEST(RunAsNobody, TheCopyOfTheTestReachesNoTerminal) {
  if (CheckedInTheCopyAsNobody(kCopyUnderTerminal, TerminalReached)) return;
  if (const std::string why = WhyNoCopyAsNobody(); !why.empty()) GTEST_SKIP() << why;
  std::string why;
  const auto done = as_user::InChild(LeadASessionWithATerminal,
                                     [] {
                                       ::setenv(kCopyUnderTerminal, "1", 1);
                                       as_nobody::RunThisTestAgainAsNobody();
                                       return std::string("ran");
                                     },
                                     why);
  if (!done && !why.empty()) GTEST_SKIP() << why;
  EXPECT_EQ(done.value_or(""), "ran");
}

// Makes this process, a forked child of root's, nobody as a test's own
// set-up might: without leaving root's session, nor its input, nor its
// environment. InChild must have done that before.
std::string BecomeNobodyAndNothingMore() {
  std::string why;
  const std::optional<as_nobody::Ids> nobody = as_nobody::Nobody(why);
  if (!nobody) return why;
  if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->gid) != 0 || ::setuid(nobody->uid) != 0)
    return std::string("root cannot become nobody: ") + std::strerror(errno);
  return {};
}

// The two ways a test with one thread forks a child and makes it nobody:
// as_user::Run, and InChild with a set-up of the test's own. What body
// returned there, each prefixed with the way's name, or why there was no
// run.
std::string InEachForkedChild(const std::function<std::string()>& body) {
  std::string seen;
  std::string why;
  const auto user = as_user::Unprivileged(why);
  const auto inside = user ? as_user::Run(*user, body, why) : std::nullopt;
  seen += inside ? "as_user::Run: " + *inside : "no as_user::Run as nobody: " + why;
  why.clear();
  const auto own = as_user::InChild(BecomeNobodyAndNothingMore, body, why);
  seen += own ? "\na set-up of its own: " + *own : "\nno run with a set-up of its own: " + why;
  return seen;
}

// The child a test with one thread forks and makes nobody: forked by root
// under a terminal, it finds none, whether it was made nobody by
// as_user::Run or by a set-up of the test's own.
TEST(RunAsNobody, TheForkedChildReachesNoTerminal) {
  if (const std::string why = WhyNoNobody(); !why.empty()) GTEST_SKIP() << why;
  std::string why;
  const auto reached =
      as_user::InChild(LeadASessionWithATerminal, [] { return InEachForkedChild(TerminalReached); }, why);
  if (!reached && !why.empty()) GTEST_SKIP() << why;
  EXPECT_EQ(reached.value_or(""), "as_user::Run: \na set-up of its own: ");
}

// The proxy variables a copy of this program is started with, in several
// cases of their names, each with a password (https_proxy to be replaced
// by setenv); and one variable beside them that a program run as nobody
// keeps.
constexpr char kPassword[] = "Pr0xy-Pa55word";
const std::vector<std::string>& ProxyVariables() {
  static const std::vector<std::string> variables = [] {
    std::vector<std::string> all;
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "Ftp_Proxy", "all_proxy", "NO_PROXY"})
      all.push_back(std::string(name) + "=http://planner:" + kPassword + "@proxy.example.com:3128/");
    return all;
  }();
  return variables;
}
constexpr char kKept[] = "PLANNER_TEST_KEPT=kept beside the proxies";
// Set for the copy started with them.
constexpr char kGivenProxies[] = "PLANNER_TEST_GIVEN_PROXIES";
// Set for the copy that copy runs again as nobody.
constexpr char kCopyAsNobody[] = "PLANNER_TEST_COPY_AS_NOBODY";

// Whether this is the copy of this program started with the proxy
// variables; the test goes on there.
bool GivenProxies() { return std::getenv(kGivenProxies) != nullptr; }

// Runs the test running now again, as this user, in a copy of this program
// started with the proxy variables and the one kept beside them, and
// requires it to pass there (or skips with it).
void RunAgainGivenProxies() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  environment.insert(environment.end(), ProxyVariables().begin(), ProxyVariables().end());
  environment.push_back(kKept);
  environment.push_back(std::string(kGivenProxies) + "=1");
  as_nobody::RunThisTestAgainIn(std::move(environment));
}

// Whether an entry of an environment is root's: a proxy variable, by a
// name that ends in _proxy in any case, whether it was given to this test
// or to the run of the tests; or any entry holding the password.
bool IsRoots(const std::string& entry) {
  std::string name = entry.substr(0, entry.find('='));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string end = "_proxy";
  return (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0) ||
         entry.find(kPassword) != std::string::npos;
}

// What of root's proxy variables this process holds, in words, looked for
// in the environment it was started with (/proc/self/environ: a forked
// child holds its parent's) and in the one it would pass on; and whether
// it holds the variable kept beside them. Empty for none and yes.
std::string ProxiesHeld() {
  // A process that became nobody without being started anew may read its
  // own /proc files only once it says it may be looked into.
  ::prctl(PR_SET_DUMPABLE, 1);
  std::ifstream in("/proc/self/environ", std::ios::binary);
  if (!in) return std::string("/proc/self/environ does not open: ") + std::strerror(errno);
  const std::string started{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> entries;
  for (size_t at = 0; at < started.size();) {
    const size_t end = std::min(started.find('\0', at), started.size());
    entries.push_back(started.substr(at, end - at));
    at = end + 1;
  }
  std::string held;
  bool kept = false;
  for (const std::string& entry : entries) {
    if (IsRoots(entry)) held += entry + " in /proc/self/environ; ";
    kept = kept || entry == kKept;
  }
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (IsRoots(*entry)) held += std::string(*entry) + " in its environment; ";
  if (!kept) held += std::string("not ") + kKept + " in /proc/self/environ; ";
  return held;
}

// The copy of the test program that a case about permissions runs as
// nobody: spawned by root, whose environment holds proxy variables, it
// holds none and keeps the others.
TEST(RunAsNobody, TheCopyOfTheTestGetsNoProxy) {
  if (CheckedInTheCopyAsNobody(kCopyAsNobody, ProxiesHeld)) return;
  if (const std::string why = WhyNoCopyAsNobody(); !why.empty()) GTEST_SKIP() << why;
  if (!GivenProxies()) return RunAgainGivenProxies();
  ::setenv(kCopyAsNobody, "1", 1);
  as_nobody::RunThisTestAgainAsNobody();
}

// The child a test with one thread forks and makes nobody, either way:
// forked by root, whose environment holds proxy variables, those it was
// started with, one set since and one replaced since, it holds none and
// keeps the others.
TEST(RunAsNobody, TheForkedChildGetsNoProxy) {
  if (const std::string why = WhyNoNobody(); !why.empty()) GTEST_SKIP() << why;
  if (!GivenProxies()) return RunAgainGivenProxies();
  const std::string address = std::string("http://planner:") + kPassword + "@proxy.example.com:3128/";
  ::setenv("https_proxy", address.c_str(), 1);
  ::setenv("Socks_Proxy", address.c_str(), 1);
  EXPECT_EQ(InEachForkedChild(ProxiesHeld), "as_user::Run: \na set-up of its own: ");
}

}  // namespace
