#pragma once
// Disks of a test's own for the trash's tests, mounted in a mount
// namespace of the test's copy alone (root only; skipped with the reason
// elsewhere): a small tmpfs, a disk image on a loop device, a line of a
// mount table of the test's own for a mount, and GLib's own trash (gio) to
// compare with.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

#include "tests/as_nobody.h"
#include "system/descriptor.h"

namespace ui::testing {

using sys::Descriptor;

// Set for a copy of the test program that runs one test with mounts of its
// own.
constexpr const char* kOwnMountsVariable = "PLANNER_TEST_OWN_MOUNTS";

// A mount namespace of this process alone, its mounts reaching no other
// namespace and gone when it ends. Empty, or why it cannot be had.
inline std::string OwnMounts() {
  if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("mounts cannot be made private here (/ is no mount point?): ") + std::strerror(errno);
  return {};
}

// Starts a test that mounts: here when this is the copy with a mount
// namespace of its own (here set); else it runs again in such a copy,
// whose result is the test's, or it is skipped with the reason (not root,
// no namespace to be had).
inline void StartWithMountsOfItsOwn(bool& here) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may mount what the cases need";
  if (std::getenv(kOwnMountsVariable) == nullptr) return as_nobody::RunThisTestAgainIn(as_nobody::EnvironmentWith({{kOwnMountsVariable, "1"}}));
  if (const std::string why = OwnMounts(); !why.empty()) GTEST_SKIP() << why;
  here = true;
}

// Whether the rest of a test that mounts runs here (StartWithMountsOfItsOwn).
inline bool MountsOfItsOwn() {
  bool here = false;
  StartWithMountsOfItsOwn(here);
  return here;
}

// A small tmpfs mounted at a folder for as long as it lives.
class SecondDisk {
 public:
  explicit SecondDisk(const QString& at) : at_(QFile::encodeName(at)) {
    mounted_ = QDir().mkpath(at) &&
               ::mount("tmpfs", at_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") == 0;
  }
  ~SecondDisk() {
    if (mounted_) ::umount2(at_.constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  QByteArray at_;
  bool mounted_ = false;
};

// A program of the system's, on the PATH or where Debian keeps the
// system's tools (a PATH without /usr/sbin); empty when there is none.
inline std::string SystemProgram(const std::string& name) {
  std::string program = as_nobody::Program(name);
  for (const std::string folder : {"/usr/sbin/", "/sbin/"})
    if (program.empty() && ::access((folder + name).c_str(), X_OK) == 0) program = folder + name;
  return program;
}

// Makes a disk image of size bytes at image (a sparse file) and runs
// mkfs (its program and arguments) with the image's path after them. Empty
// when done; else what went wrong, with mkfs's words.
inline std::string MadeImage(const QString& image, qint64 size, std::vector<std::string> mkfs) {
  QFile file(image);
  if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) return "the image could not be made";
  file.close();
  mkfs.push_back(QFile::encodeName(image).toStdString());
  const as_nobody::Spawned made = as_nobody::SpawnAndWait(mkfs, environ, "/", std::chrono::seconds(30));
  if (made.error == 0 && made.ended && WIFEXITED(made.status) && WEXITSTATUS(made.status) == 0) return {};
  return mkfs.front() + " failed: " + made.output;
}

// A disk image attached to a free loop device and, given a type, mounted
// with it (and data, its options) at a folder for as long as it lives; the
// loop device goes when it is no longer used (autoclear). Empty why when
// attached (and mounted). A root whose /dev has no loop devices (a build
// root's small /dev of its own) gets their nodes in a tmpfs of the test's
// own beside the folder, in the test's mount namespace, gone with it.
class LoopDisk {
 public:
  LoopDisk(const QString& image, const QString& at, const char* type = "ext4", const char* data = nullptr)
      : at_(QFile::encodeName(at)) {
    const QByteArray nodes = OwnNodesWhereNone();
    if (!why_.empty()) return;
    const QByteArray devices = nodes.isEmpty() ? QByteArray("/dev") : nodes;
    const Descriptor control(::open((devices + "/loop-control").constData(), O_RDWR | O_CLOEXEC));
    const Descriptor file(::open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC));
    if (!control.ok() || !file.ok()) {
      why_ = std::string("no loop devices to be had: ") + std::strerror(errno);
      return;
    }
    // Another program may take the free device first: a few are tried.
    for (int tried = 0; tried < 10 && !loop_.ok(); ++tried) {
      const int number = ::ioctl(control.get(), LOOP_CTL_GET_FREE);
      if (number < 0) break;
      const std::string path = devices.toStdString() + "/loop" + std::to_string(number);
      if (!nodes.isEmpty() && ::mknod(path.c_str(), S_IFBLK | 0600, makedev(7, number)) != 0 && errno != EEXIST) break;
      Descriptor loop(::open(path.c_str(), O_RDWR | O_CLOEXEC));
      loop_config config {};
      config.fd = static_cast<__u32>(file.get());
      config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
      if (loop.ok() && ::ioctl(loop.get(), LOOP_CONFIGURE, &config) == 0) {
        loop_ = std::move(loop);
        device_ = path;
      }
    }
    if (!loop_.ok()) {
      why_ = std::string("no loop device could be set up: ") + std::strerror(errno);
    } else if (!QDir().mkpath(at)) {
      why_ = "no folder to mount the image at";
    } else if (type != nullptr && ::mount(device_.c_str(), at_.constData(), type, MS_NOSUID | MS_NODEV, data) != 0) {
      why_ = std::string("the image could not be mounted as ") + type + ": " + std::strerror(errno);
    } else {
      mounted_ = type != nullptr;
    }
  }
  ~LoopDisk() {
    if (mounted_) ::umount2(at_.constData(), MNT_DETACH);
    if (!nodes_.isEmpty()) ::umount2(nodes_.constData(), MNT_DETACH);
  }
  const std::string& why() const { return why_; }
  // The loop device's node.
  const std::string& device() const { return device_; }

 private:
  // Where /dev has no loop-control: a tmpfs of the test's own beside the
  // disk's folder, with the loop-control node in it (the loop devices'
  // nodes are made there as they are taken). Empty where /dev has it.
  QByteArray OwnNodesWhereNone() {
    struct stat st {};
    if (::stat("/dev/loop-control", &st) == 0 || errno != ENOENT) return QByteArray();
    const QByteArray nodes = at_.left(at_.lastIndexOf('/')) + "/devices";
    if (::mkdir(nodes.constData(), 0700) != 0 ||
        ::mount("tmpfs", nodes.constData(), "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=0700") != 0) {
      why_ = std::string("no loop devices in /dev, and no folder of the test's own for them: ") + std::strerror(errno);
      return QByteArray();
    }
    nodes_ = nodes;
    if (::mknod((nodes + "/loop-control").constData(), S_IFCHR | 0600, makedev(10, 237)) != 0)
      why_ = std::string("no loop devices in /dev, and no node could be made for them: ") + std::strerror(errno);
    return nodes;
  }

  QByteArray at_;
  QByteArray nodes_;
  std::string device_;
  Descriptor loop_;
  bool mounted_ = false;
  std::string why_;
};

// The id of the mount the entry at path is on; 0 when it cannot be had.
inline quint64 MountIdOf(const QByteArray& path) {
  struct statx got {};
  return ::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &got) == 0 ? got.stx_mnt_id : 0;
}

// Starts the program args[0] (a path) with args, in a session of its own,
// its input and output /dev/null, without waiting for it; 0 when it could
// not be started.
inline pid_t Started(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = 0;
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// A disk image (made already) mounted through a FUSE driver, as users'
// sticks often are (exfat-fuse for exFAT, ntfs-3g for NTFS), at a folder
// (empty: FUSE mounts on no other) for as long as it lives: its loop device
// attached in place (beside the folder where /dev has none), the driver
// (a program of the system's, with args before the device and the folder)
// a child of the test's own in the foreground, waited for once the disk is
// unmounted. Empty why when mounted; else why not (no such driver, no
// /dev/fuse).
class FuseDisk {
 public:
  FuseDisk(const QString& place, const QString& image, const QString& at, const std::string& driver,
           std::vector<std::string> args)
      : at_(QFile::encodeName(at)) {
    const std::string fuse = SystemProgram(driver);
    if (fuse.empty()) {
      why_ = "no " + driver;
      return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "no /dev/fuse for " + driver;
      return;
    }
    loop_.emplace(image, at, nullptr);
    if (!loop_->why().empty()) {
      why_ = loop_->why();
      return;
    }
    const quint64 above = MountIdOf(QFile::encodeName(place));
    args.insert(args.begin(), fuse);
    args.insert(args.end(), {loop_->device(), at_.toStdString()});
    fuse_ = Started(args);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (fuse_ != 0 && MountIdOf(at_) == above && std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(fuse_, &status, WNOHANG) == fuse_) fuse_ = 0;  // it ended, the disk unmounted
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fuse_ != 0 && MountIdOf(at_) != above) {
      mounted_ = true;
    } else {
      why_ = driver + " mounted nothing";
    }
  }
  ~FuseDisk() {
    if (mounted_ && fuse_ != 0) ::umount2(at_.constData(), MNT_DETACH);
    int status = 0;
    if (fuse_ != 0) as_nobody::EndWithin(fuse_, status, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  }
  FuseDisk(const FuseDisk&) = delete;
  FuseDisk& operator=(const FuseDisk&) = delete;
  const std::string& why() const { return why_; }

 private:
  QByteArray at_;
  std::optional<LoopDisk> loop_;
  pid_t fuse_ = 0;
  bool mounted_ = false;
  std::string why_;
};

// An exFAT image mounted through exfat-fuse (FuseDisk), with options
// (none: empty); in the foreground (-d, which also logs each call, to
// /dev/null).
inline std::vector<std::string> ExfatFuse(const std::string& options) {
  std::vector<std::string> args = {"-d"};
  if (!options.empty()) args.insert(args.end(), {"-o", options});
  return args;
}

// A path as the kernel writes it in the mount table: a space, a tab, a
// line break and "\" as "\040", "\011", "\012" and "\134".
inline QByteArray AsMountTableWritesIt(const QByteArray& path) {
  QByteArray written;
  for (const char c : path) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      written += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
    } else {
      written += c;
    }
  }
  return written;
}

// A line of a mount table of the test's own for the mount the folder at is
// on, named mounted at at (or at shownAt, where given), of type, with root
// (the folder of its file system mounted) and options as given, its paths
// escaped as the kernel escapes them.
inline QByteArray MountLineFor(const QString& at, const char* type, const char* root = "/",
                               const char* options = "rw", const QString& shownAt = QString()) {
  struct statx got {};
  if (::statx(AT_FDCWD, QFile::encodeName(at).constData(), 0, STATX_MNT_ID, &got) != 0) return {};
  return QByteArray::number(static_cast<qulonglong>(got.stx_mnt_id)) + " 1 " + QByteArray::number(got.stx_dev_major) +
         ':' + QByteArray::number(got.stx_dev_minor) + ' ' + root + ' ' +
         AsMountTableWritesIt(QFile::encodeName(shownAt.isEmpty() ? at : shownAt)) + ' ' + options + " - " + type +
         " /dev/sdz1 rw\n";
}

// Where GLib's own trash (gio trash, where installed) puts the entry at
// path: true when it was moved; none when there is no gio here.
inline std::optional<bool> TrashedByGio(const QString& path) {
  const std::string gio = as_nobody::Program("gio");
  if (gio.empty()) return std::nullopt;
  const as_nobody::Spawned run =
      as_nobody::SpawnAndWait({gio, "trash", "--", QFile::encodeName(path).toStdString()}, environ, "/",
                              std::chrono::seconds(30));
  return run.error == 0 && run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

}  // namespace ui::testing
