#pragma once
// Root may read and write any file, so a case about permissions that the
// tests run as root runs as the user nobody instead. Two ways lead there:
// a forked child that becomes nobody (tests/buildfile/as_user.h, for test
// programs with one thread), and, for a program with threads (Qt's), a
// copy of the test program run again as nobody for the one test running
// now (RunThisTestAgainAsNobody). Both find nobody here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace as_nobody {

struct Ids {
  uid_t uid = 0;
  gid_t gid = 0;
};

// The user nobody; empty with `why` set when there is none to be.
inline std::optional<Ids> Nobody(std::string& why) {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) {
    why = "root may read and write any file, and there is no user nobody to be";
    return std::nullopt;
  }
  return Ids{nobody->pw_uid, nobody->pw_gid};
}

// A descriptor a child writes to, and the text what it sends is added to.
struct Reading {
  int fd;
  std::string* text;
};

// Reads what a child sends on each descriptor until it closes its end of
// each, until deadline at most. False when the time ran out or a read
// failed.
inline bool ReadAll(std::vector<Reading> from, std::chrono::steady_clock::time_point deadline) {
  std::vector<pollfd> open;
  for (const Reading& reading : from) open.push_back({reading.fd, POLLIN, 0});
  size_t left_open = open.size();
  char buf[4096];
  while (left_open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int polled = ::poll(open.data(), open.size(), static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    for (size_t i = 0; i < open.size(); ++i) {
      if (open[i].fd < 0 || open[i].revents == 0) continue;
      const ssize_t n = ::read(open[i].fd, buf, sizeof buf);
      if (n > 0) {
        from[i].text->append(buf, static_cast<size_t>(n));
      } else if (n == 0) {
        open[i].fd = -1;  // poll passes over a negative descriptor
        --left_open;
      } else if (errno != EINTR) {
        return false;
      }
    }
  }
  return true;
}

// Waits for the child pid, which leads a process group of its own, to end,
// until deadline at most, and reaps it. Its whole group is killed first,
// while the child is not yet reaped and its id still names that group: on
// a time-out the child and all it started go, and what it left running
// when it ended (a process holding its pipe, or one that outlived it) goes
// with it. A child that closed its output yet goes on is thus stopped here
// too. True when the child ended in time.
inline bool EndWithin(pid_t pid, int& status, std::chrono::steady_clock::time_point deadline) {
  bool ended = false;
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    siginfo_t info{};
    // WNOWAIT: seen, not reaped.
    const int waited = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (waited < 0 && errno == EINTR) continue;
    if (waited < 0 || info.si_pid == pid) {
      ended = waited == 0;
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  ::kill(-pid, SIGKILL);
  if (!ended) ::kill(pid, SIGKILL);  // not yet the leader of a group of its own
  status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ended;
}

// A variable that may name a proxy, and with it a password: one whose
// name ends in _proxy, in any case (http_proxy, HTTPS_PROXY, ftp_proxy,
// all_proxy, no_proxy and the like). What runs as nobody stands for
// anyone's code, and gets none of them from root's environment.
inline bool IsProxyVariable(const std::string& entry) {
  const std::string name = entry.substr(0, entry.find('='));
  const std::string end = "_proxy";
  return name.size() >= end.size() &&
         std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// A variable by which GoogleTest runs one shard of a program's tests
// (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX, GTEST_SHARD_STATUS_FILE), which
// CTest sets for a shard of a test program. A copy of this program run
// again for the one test running now gets none of them: the test it names
// may be another shard's by the copy's own count, and it would run none.
inline bool IsShardingVariable(const std::string& entry) {
  const std::string name = entry.substr(0, entry.find('='));
  return name == "GTEST_TOTAL_SHARDS" || name == "GTEST_SHARD_INDEX" || name == "GTEST_SHARD_STATUS_FILE";
}

// The environment envp without the proxy variables, for a program started
// as nobody.
inline std::vector<std::string> WithoutProxies(char* const* envp) {
  std::vector<std::string> kept;
  for (char* const* entry = envp; *entry != nullptr; ++entry)
    if (!IsProxyVariable(*entry)) kept.emplace_back(*entry);
  return kept;
}

// Takes the proxy variables out of this process's environment, for a
// forked child about to become nobody (one thread: unsetenv is safe), and
// wipes every one from the block the program was started with, which
// /proc/PID/environ shows: a child that was never started anew holds there
// each one it was given, one that setenv has replaced since included. The
// reason when the block cannot be found; empty when done.
inline std::string ForgetProxies() {
  std::vector<std::string> names;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (IsProxyVariable(*entry)) names.push_back(std::string(*entry).substr(0, std::string(*entry).find('=')));
  }
  for (const std::string& name : names) ::unsetenv(name.c_str());
  // Where the block lies: env_start and env_end, the 50th and 51st fields
  // of /proc/self/stat (the 48th and 49th after the command's name).
  std::ifstream in("/proc/self/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t name_end = stat.rfind(')');
  std::istringstream fields(name_end == std::string::npos ? "" : stat.substr(name_end + 1));
  std::string field;
  uintptr_t start = 0, end = 0;
  for (int i = 1; i <= 49 && fields >> field; ++i) {
    if (i == 48) start = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 49) end = std::strtoull(field.c_str(), nullptr, 10);
  }
  if (start == 0 || end <= start) return "/proc/self/stat does not tell where the environment lies";
  // Each entry of the block in turn, as the block holds it now: environ
  // no longer leads to an entry that setenv or unsetenv has replaced.
  char* const last = reinterpret_cast<char*>(end);
  for (char* entry = reinterpret_cast<char*>(start); entry < last;) {
    auto* stop = static_cast<char*>(std::memchr(entry, '\0', static_cast<size_t>(last - entry)));
    if (stop == nullptr) stop = last;
    if (IsProxyVariable(std::string(entry, stop))) std::memset(entry, 0, static_cast<size_t>(stop - entry));
    entry = stop + 1;
  }
  return {};
}

// A program on the PATH; empty when there is none.
inline std::string Program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= folders.size()) {
    const size_t colon = std::min(folders.find(':', at), folders.size());
    const std::string program = folders.substr(at, colon - at) + "/" + name;
    if (colon > at && ::access(program.c_str(), X_OK) == 0) return program;
    at = colon + 1;
  }
  return {};
}

// How a program SpawnAndWait started ended.
struct Spawned {
  int error = 0;       // why it could not be started (an errno); 0 when it was
  bool ended = false;  // it ended within its time; else it was killed, with all it started
  int status = 0;      // as waitpid gives it
  std::string output;  // its standard output and error, in one
  pid_t pid = 0;       // its process id, which named its process group too
};

// Starts the program args[0] (a path) with args and the environment envp,
// in folder, and waits for it to end, for limit at most, then kills it and
// its process group whole (EndWithin). Spawned, never forked: a fork of a
// program with threads may hang on a lock another thread held. It starts
// in a session of its own, with no controlling terminal and /dev/null as
// its input: a process of nobody's that shares root's terminal could read
// what root types there or push a command line into it (TIOCSTI). envp is
// passed as it is; for a program run as nobody, leave out the proxy
// variables (WithoutProxies).
inline Spawned SpawnAndWait(std::vector<std::string> args, char* const* envp, const std::string& folder,
                            std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Spawned run;
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    run.error = errno;
    return run;
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  run.error = ::posix_spawn(&run.pid, argv[0], &actions, &attributes, argv.data(), envp);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (run.error == 0) {
    const bool read = ReadAll({{fds[0], &run.output}}, deadline);
    run.ended = EndWithin(run.pid, run.status, read ? deadline : std::chrono::steady_clock::now()) && read;
  }
  ::close(fds[0]);
  return run;
}

// This process's environment with each variable of set as set gives it,
// in place of any it held by that name.
inline std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& set) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (set.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
  }
  for (const auto& [name, value] : set) environment.push_back(name + "=" + value);
  return environment;
}

// Starts this program again (the file this process runs) with args after
// its name and environment as its whole environment but for GoogleTest's
// sharding variables, in folder, and waits for it as SpawnAndWait does;
// error is set when /proc does not name the file.
inline Spawned SpawnThisProgram(std::vector<std::string> args, std::vector<std::string> environment,
                                const std::string& folder, std::chrono::milliseconds limit) {
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) {
    Spawned run;
    run.error = errno;
    return run;
  }
  args.insert(args.begin(), std::string(self, static_cast<size_t>(length)));
  std::vector<char*> envp;
  for (std::string& entry : environment) {
    if (!IsShardingVariable(entry)) envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  return SpawnAndWait(std::move(args), envp.data(), folder, limit);
}

// How long the run as nobody may take: far longer than any one test takes,
// far shorter than the test's own limit.
constexpr std::chrono::seconds kRunAgainLimit{60};

// Runs the test running now again in a copy of this program with
// environment as its whole environment (one thread, which may take
// namespaces of its own, or a variable that tells the copy it is one), and
// requires it to pass there; skipped, with the copy's words, where the
// copy skipped it.
inline void RunThisTestAgainIn(std::vector<std::string> environment) {
  const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test.test_suite_name()) + "." + test.name();
  const Spawned run = SpawnThisProgram({"--gtest_filter=" + name}, std::move(environment), "/", kRunAgainLimit);
  ASSERT_EQ(run.error, 0) << "the copy could not be started: " << std::strerror(run.error);
  ASSERT_TRUE(run.ended) << "the copy did not end within " << kRunAgainLimit.count() << " s:\n" << run.output;
  if (run.output.find("[  SKIPPED ] " + name) != std::string::npos) GTEST_SKIP() << run.output;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
  EXPECT_NE(run.output.find("[       OK ] " + name), std::string::npos) << "it did not pass:\n" << run.output;
}

// Runs the test running now again as nobody, in a process of its own (a
// copy of this program in a folder of its own, which nobody may run
// wherever the build is), and requires it to pass there (SpawnAndWait:
// spawned, in a session of its own with no terminal), with this process's
// environment but for the proxy and the sharding variables. Skipped with
// the reason when there is no nobody or no setpriv.
inline void RunThisTestAgainAsNobody() {
  std::string why;
  const std::optional<Ids> nobody = Nobody(why);
  const std::string setpriv = Program("setpriv");
  if (!nobody || setpriv.empty()) {
    GTEST_SKIP() << (nobody ? "there is no setpriv to run the case as nobody" : why);
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string place = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/as-nobody-XXXXXX";
  ASSERT_NE(::mkdtemp(place.data()), nullptr) << std::strerror(errno);
  const std::string program = place + "/test";
  // The copy and its folder go however the run ends, a failed step included.
  struct Removed {
    const std::string& program;
    const std::string& place;
    ~Removed() {
      ::unlink(program.c_str());
      ::rmdir(place.c_str());
    }
  } removed{program, place};
  {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::ofstream out(program, std::ios::binary);
    out << in.rdbuf();
    ASSERT_TRUE(in && out) << "this program could not be copied to " << program;
  }
  ASSERT_EQ(::chmod(place.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);

  std::vector<std::string> environment = WithoutProxies(environ);
  std::vector<char*> envp;
  for (std::string& entry : environment) {
    if (!IsShardingVariable(entry)) envp.push_back(entry.data());
  }
  envp.push_back(nullptr);

  const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test.test_suite_name()) + "." + test.name();
  const Spawned run = SpawnAndWait({setpriv, "--reuid=" + std::to_string(nobody->uid),
                                    "--regid=" + std::to_string(nobody->gid), "--clear-groups", program,
                                    "--gtest_filter=" + name},
                                   envp.data(), place, kRunAgainLimit);
  ASSERT_EQ(run.error, 0) << "setpriv could not be started: " << std::strerror(run.error);
  ASSERT_TRUE(run.ended) << "the run as nobody did not end within " << kRunAgainLimit.count() << " s:\n"
                         << run.output;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
  EXPECT_NE(run.output.find("[       OK ] " + name), std::string::npos) << "it did not pass:\n" << run.output;
}

}  // namespace as_nobody
