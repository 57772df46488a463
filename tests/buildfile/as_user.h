#pragma once
// Cases that need a world of their own: another user, or a mount that ends
// with the process. They run in a forked child, which sends back what it saw
// as one string; the test checks it out here. Root may read and write any
// file, so when the tests run as root a case about permissions runs in such
// a child as the user nobody, and as the tests' own user otherwise.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// Runs body in a forked child once setUp has made the child's world and
// returns what body returned. When setUp cannot, it says why: the result is
// then empty with `why` set. A child that dies, cannot be made or fails a
// check of its own (printed as it happens) fails the test.
inline std::optional<std::string> InChild(const std::function<std::string()>& setUp,
                                          const std::function<std::string()>& body,
                                          std::string& why) {
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe: " << std::strerror(errno);
    return std::nullopt;
  }
  const bool failedBefore = ::testing::Test::HasFailure();
  // Nothing buffered here is printed twice by the child.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "no child: " << std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(fds[0]);
    const std::string reason = setUp();
    const std::string text = reason.empty() ? 'R' + body() : 'S' + reason;
    const bool sent =
        ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // _exit: the child runs no exit handlers (nor a leak check) of the
    // parent's; what the test saw is the parent's to check.
    ::_exit(!sent ? 1 : ::testing::Test::HasFailure() ? 2 : 0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) != 0) {
    if (n > 0)
      text.append(buf, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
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
};

// The tests' own user, or nobody when they run as root; empty with `why`
// set when they run as root and there is no nobody to be.
inline std::optional<User> Unprivileged(std::string& why) {
  if (::geteuid() != 0) return User{::geteuid(), ::getegid(), false};
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) {
    why = "root may read and write any file, and there is no user nobody to be";
    return std::nullopt;
  }
  return User{nobody->pw_uid, nobody->pw_gid, true};
}

// Makes a file or folder the user's, so that the child may reach and change
// it as its own. True when it is.
inline bool GiveTo(const User& user, const std::string& path) {
  return !user.forked || ::lchown(path.c_str(), user.uid, user.gid) == 0;
}

// Runs body as the user and returns what it returned: here, or in a forked
// child that becomes nobody first. Empty with `why` set when root cannot
// become nobody; empty with a failure when the child failed.
inline std::optional<std::string> Run(const User& user, const std::function<std::string()>& body,
                                      std::string& why) {
  if (!user.forked) return body();
  return InChild(
      [&user] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
          return std::string("root cannot become nobody: ") + std::strerror(errno);
        return std::string();
      },
      body, why);
}

}  // namespace as_user
