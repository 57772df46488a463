// A child the tests start that hangs must not hold the test until CTest's
// limit, nor outlive it: at its time limit it is killed with all it
// started, and the wait for it ends there too, whether it hangs with its
// output open, closes its output and goes on, or ends leaving a process of
// its own that holds its output open.
#include <dirent.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/as_nobody.h"
#include "tests/buildfile/as_user.h"

namespace {

using std::chrono::steady_clock;

constexpr std::chrono::seconds kLimit{1};
// Time beyond the limit that a stopped child may take to be killed and
// reaped on a busy machine; a hung one would take 1000 s.
constexpr std::chrono::seconds kGrace{5};
// A call that takes longer waits without a limit: the test fails here,
// long before CTest's own limit.
constexpr unsigned kWatchdogSeconds = 10;

void WaitedWithoutLimit(int) {
  constexpr char kSaid[] = "the wait for a hung child did not end within its limit; it has none\n";
  (void)!::write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
  ::_exit(1);
}

// Fails the test by ending this program when the call it is set around
// outlasts kWatchdogSeconds.
struct Watchdog {
  Watchdog() {
    ::signal(SIGALRM, WaitedWithoutLimit);
    ::alarm(kWatchdogSeconds);
  }
  ~Watchdog() {
    ::alarm(0);
    ::signal(SIGALRM, SIG_DFL);
  }
};

// The processes of the process group that still run (a zombie, which runs
// nothing and waits for whoever took it in, aside), waiting a while for the
// killed to go. Those left are killed then, so that a failed run leaves
// nothing behind.
std::vector<pid_t> LeftRunningIn(pid_t group) {
  std::vector<pid_t> left;
  const auto until = steady_clock::now() + kGrace;
  do {
    left.clear();
    DIR* all = ::opendir("/proc");
    if (all == nullptr) return {-1};
    while (const dirent* e = ::readdir(all)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
      if (pid <= 0) continue;
      std::ifstream in("/proc/" + std::string(e->d_name) + "/stat");
      std::string stat;
      std::getline(in, stat);
      const size_t name_end = stat.rfind(')');
      if (name_end == std::string::npos) continue;
      std::istringstream fields(stat.substr(name_end + 1));
      std::string state;
      pid_t parent = 0, pgrp = 0;
      fields >> state >> parent >> pgrp;
      if (pgrp == group && state != "Z" && state != "X") left.push_back(pid);
    }
    ::closedir(all);
    if (!left.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (!left.empty() && steady_clock::now() < until);
  for (const pid_t pid : left) ::kill(pid, SIGKILL);
  return left;
}

const struct Hang {
  const char* what;
  const char* script;
} kHangs[] = {
    {"closes its output and goes on", "echo started; exec >/dev/null 2>&1; sleep 1000; exit 0"},
    {"ends, leaving a process that holds its output", "echo started; sleep 1000 & exit 0"},
};

TEST(HungChild, SpawnAndWaitStopsItWholeAtItsLimit) {
  const std::string sh = as_nobody::Program("sh");
  ASSERT_FALSE(sh.empty()) << "no sh on the PATH";
  for (const Hang& hang : kHangs) {
    SCOPED_TRACE(hang.what);
    const auto start = steady_clock::now();
    const as_nobody::Spawned run = [&] {
      const Watchdog watchdog;
      return as_nobody::SpawnAndWait({sh, "-c", hang.script}, environ, "/", kLimit);
    }();
    EXPECT_LT(steady_clock::now() - start, kLimit + kGrace);
    ASSERT_EQ(run.error, 0);
    EXPECT_FALSE(run.ended) << run.output;
    EXPECT_EQ(LeftRunningIn(run.pid), std::vector<pid_t>{});
  }
}

TEST(HungChild, InChildStopsItWholeAtItsLimit) {
  // Where the child says its process id, which names its process group.
  auto* child = static_cast<pid_t*>(
      ::mmap(nullptr, sizeof(pid_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(child, MAP_FAILED);
  const struct {
    const char* what;
    std::function<std::string()> body;
  } hangs[] = {
      {"closes its answer and output and goes on",
       [] {
         for (int fd = 0; fd < 1024; ++fd) ::close(fd);
         while (true) ::pause();
         return std::string();
       }},
      {"answers, leaving a process that holds its answer and output",
       [] {
         if (::fork() == 0)
           while (true) ::pause();
         return std::string("answered");
       }},
  };
  for (const auto& hang : hangs) {
    SCOPED_TRACE(hang.what);
    *child = 0;
    std::string why;
    std::optional<std::string> answer;
    const auto start = steady_clock::now();
    {
      const Watchdog watchdog;
      EXPECT_NONFATAL_FAILURE(answer = as_user::InChild(
                                  [child] {
                                    *child = ::getpid();
                                    return std::string();
                                  },
                                  hang.body, why, kLimit),
                              "and was killed with all it started");
    }
    EXPECT_LT(steady_clock::now() - start, kLimit + kGrace);
    EXPECT_FALSE(answer);
    // None when the child was killed before it began (a busy machine).
    if (*child > 0) {
      EXPECT_EQ(LeftRunningIn(*child), std::vector<pid_t>{});
    }
  }
  ::munmap(child, sizeof(pid_t));
}

}  // namespace
