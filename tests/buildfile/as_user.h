#pragma once
// Cases that need a world of their own: another user, or a mount that ends
// with the process. They run in a forked child, which sends back what it saw
// as one string; the test checks it out here. Root may read and write any
// file, so when the tests run as root a case about permissions runs in such
// a child as the user nobody, and as the tests' own user otherwise.
//
// Only for test programs with one thread: a child forked from a process
// with more has only the forking thread, and a lock another thread held
// then (the allocator's, stdio's) is held in it for ever. InChild refuses,
// and fails the test, when the process has more than one.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/as_nobody.h"

namespace as_user {

// Strings in one string and back, each as its length, ':' and its bytes.
inline std::string Pack(const std::vector<std::string>& parts) {
  std::string packed;
  for (const std::string& part : parts) packed += std::to_string(part.size()) + ':' + part;
  return packed;
}

inline std::vector<std::string> Unpack(const std::string& packed) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < packed.size()) {
    const size_t colon = packed.find(':', at);
    if (colon == std::string::npos) break;
    const size_t size = std::stoul(packed.substr(at, colon - at));
    parts.push_back(packed.substr(colon + 1, size));
    at = colon + 1 + size;
  }
  return parts;
}

// The threads of this process, as the system lists them.
inline int ThreadCount() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int n = 0;
  while (const dirent* e = ::readdir(tasks))
    if (e->d_name[0] != '.') ++n;
  ::closedir(tasks);
  return n;
}

// How long a child may take before its case fails: far longer than any
// case takes, far shorter than the test's own limit.
constexpr std::chrono::seconds kChildTimeLimit{30};

// Runs body in a forked child once setUp has made the child's world and
// returns what body returned. When setUp cannot, it says why: the result is
// then empty with `why` set. A child that dies, cannot be made, does not
// end within limit or fails a check of its own (printed as it happens)
// fails the test; one that does not end is killed with all it started.
//
// Before any set-up the child leaves root's session for one of its own,
// with no controlling terminal, reads /dev/null and writes to a pipe whose
// text the parent prints once the child ends; and it drops the proxy
// variables from its environment (as_nobody::ForgetProxies). A set-up that
// makes the child nobody thus cannot forget it: a process of nobody's that
// shares root's terminal could read what root types there or push a
// command line into it (TIOCSTI), and one given root's environment would
// hold the password a proxy's address may carry.
inline std::optional<std::string> InChild(const std::function<std::string()>& setUp,
                                          const std::function<std::string()>& body, std::string& why,
                                          std::chrono::milliseconds limit = kChildTimeLimit) {
  if (const int threads = ThreadCount(); threads != 1) {
    ADD_FAILURE() << "a child forked from " << threads
                  << " threads may hang on a lock another thread held; this test program must "
                     "have one thread";
    return std::nullopt;
  }
  // The child's answer, and what it prints.
  int fds[2];
  int shown[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe: " << std::strerror(errno);
    return std::nullopt;
  }
  if (::pipe2(shown, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe: " << std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  const bool failedBefore = ::testing::Test::HasFailure();
  // Nothing buffered here is printed twice by the child.
  std::fflush(stdout);
  std::fflush(stderr);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "no child: " << std::strerror(errno);
    for (const int fd : {fds[0], fds[1], shown[0], shown[1]}) ::close(fd);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(fds[0]);
    ::close(shown[0]);
    if (::dup2(shown[1], STDOUT_FILENO) < 0 || ::dup2(shown[1], STDERR_FILENO) < 0) ::_exit(1);
    ::close(shown[1]);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (::setsid() < 0 || nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0) {
      std::fprintf(stderr, "the child cannot leave root's terminal: %s\n", std::strerror(errno));
      ::_exit(1);
    }
    if (nothing != STDIN_FILENO) ::close(nothing);
    if (const std::string left = as_nobody::ForgetProxies(); !left.empty()) {
      std::fprintf(stderr, "the child cannot forget root's proxy variables: %s\n", left.c_str());
      ::_exit(1);
    }
    const std::string reason = setUp();
    const std::string text = reason.empty() ? 'R' + body() : 'S' + reason;
    const bool sent =
        ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // _exit: the child runs no exit handlers (nor a leak check) of the
    // parent's; what the test saw is the parent's to check.
    ::_exit(!sent ? 1 : ::testing::Test::HasFailure() ? 2 : 0);
  }
  ::close(fds[1]);
  ::close(shown[1]);
  std::string text;
  std::string output;
  const bool answered = as_nobody::ReadAll({{fds[0], &text}, {shown[0], &output}}, deadline);
  ::close(fds[0]);
  ::close(shown[0]);
  int status = 0;
  const bool ended =
      as_nobody::EndWithin(pid, status, answered ? deadline : std::chrono::steady_clock::now()) && answered;
  std::fwrite(output.data(), 1, output.size(), stdout);
  std::fflush(stdout);
  if (!ended) {
    ADD_FAILURE() << "the child did not send its whole answer and end within "
                  << std::chrono::duration_cast<std::chrono::duration<double>>(limit).count()
                  << " s, and was killed with all it started";
    return std::nullopt;
  }
  const bool checksFailed = WIFEXITED(status) && WEXITSTATUS(status) == 2;
  if (checksFailed && !failedBefore) ADD_FAILURE() << "the child failed a check (above)";
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && !checksFailed) || text.empty()) {
    ADD_FAILURE() << "the child failed, status " << status;
    return std::nullopt;
  }
  if (text[0] == 'S') {
    why = text.substr(1);
    return std::nullopt;
  }
  return text.substr(1);
}

// The user a case about permissions runs as.
struct User {
  uid_t uid = 0;
  gid_t gid = 0;
  bool forked = false;  // nobody, in a forked child: the tests run as root
  std::vector<gid_t> groups;  // the forked child's other groups
};

// The tests' own user, or nobody when they run as root; empty with `why`
// set when they run as root and there is no nobody to be.
inline std::optional<User> Unprivileged(std::string& why) {
  if (::geteuid() != 0) return User{::geteuid(), ::getegid(), false, {}};
  const std::optional<as_nobody::Ids> nobody = as_nobody::Nobody(why);
  if (!nobody) return std::nullopt;
  return User{nobody->uid, nobody->gid, true, {}};
}

// A supplementary group of the calling process other than its own: a group
// a user may give its files besides its first. Nothing when it has none.
inline std::optional<gid_t> AnotherGroupOfMine() {
  std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  for (const gid_t g : groups)
    if (g != ::getegid()) return g;
  return std::nullopt;
}

// Makes a file or folder the user's, so that the child may reach and change
// it as its own. True when it is.
inline bool GiveTo(const User& user, const std::string& path) {
  return !user.forked || ::lchown(path.c_str(), user.uid, user.gid) == 0;
}

// Runs body as the user and returns what it returned: here, or in a forked
// child that becomes nobody first (InChild: out of root's session, without
// root's proxy variables). Empty with `why` set when root cannot become
// nobody; empty with a failure when the child failed.
inline std::optional<std::string> Run(const User& user, const std::function<std::string()>& body,
                                      std::string& why) {
  if (!user.forked) return body();
  return InChild(
      [&user] {
        if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setgid(user.gid) != 0 ||
            ::setuid(user.uid) != 0)
          return std::string("root cannot become nobody: ") + std::strerror(errno);
        return std::string();
      },
      body, why);
}

}  // namespace as_user
