#pragma once
// A layer standing in for the C library's calls a save makes, linked into
// the test program that watches them: every call goes on to the real one,
// and while `watch.on` is set the calls are noted, some made to fail
// (`refusal`, and a folder's sync, a rename or a removal), and the old file
// changed at chosen moments of the save. It stands in for fsync, umask,
// open and openat, renameat, unlinkat; fchown, fchmod, fsetxattr and
// fremovexattr, to refuse what a replaced file is given; getxattr and
// listxattr, to change or refuse what is read of the old file (the ACL
// library reads an ACL through getxattr); stat, to have a save find no
// /proc; and read, to see how a load reads its file.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace save_calls {

struct Watch {
  bool on = false;
  std::string file;                      // the file saved to
  std::vector<std::string> folderSyncs;  // per sync of a folder: the file's bytes then
  int fileSyncs = 0;
  int umasks = 0;
  int failFolderSync = 0;  // the error a folder's sync fails with, when not 0
  // Every open, as the save asked for it and what it gave.
  struct Opened {
    std::string name;
    int flags = 0;
    int error = 0;        // 0 when it opened
    mode_t madeMode = 0;  // a file it made: its permission bits then
  };
  std::vector<Opened> opens;
  int failRename = 0;  // the error a rename fails with, when not 0
  int failUnlink = 0;  // the error removing a file fails with, when not 0
  // The permission bits of the file a save gives permissions to, after each
  // call that gives them (its mode, its ACL).
  std::vector<mode_t> givenModes;
  // Run as the save makes its temporary file: after the path's walk, before
  // anything of the old file is read.
  std::function<void()> beforeTemporary;
  // Run as the save first asks for the list of the old file's attributes.
  std::function<void()> atAttributeList;
  // As the save's temporary file is to be removed: moved away to "moved",
  // and another file put under its name.
  bool moveTemporaryAway = false;
  // "getxattr user.note" or "listxattr": grown each time (or the first time
  // only) its size is asked, as the save reads the old file: the note to
  // "hello", then by 8 bytes, the list by a note ("user.grown1", ...).
  std::string growing;
  bool growForever = false;
  int grown = 0;
  // /proc is taken as not mounted: the look at the old file's descriptor
  // there fails.
  bool noProc = false;
  // The descriptors open when the save began, and the names of those the
  // save had open at some call without closing them on exec.
  std::vector<int> openBefore;
  std::vector<std::string> inheritable;
  // Per read: the descriptor's status flags as it was read (O_NONBLOCK).
  std::vector<int> readFlags;
};
extern Watch watch;

// One call a save makes, refused with a chosen error while a test watches:
// "fchown", "fchmod", "fsetxattr NAME" for one attribute (its access ACL is
// system.posix_acl_access), "fremovexattr NAME", "getxattr NAME" for
// reading one of the old file's, or "listxattr" for the list of them; and
// `also`, one more such call.
struct Refusal {
  std::string call;
  int error = 0;
  int made = 0;  // how often the call was refused
  std::string also;
};
extern Refusal refusal;

// The descriptors of this process now.
std::vector<int> OpenDescriptors();

// A file's bytes, or "(missing)".
std::string BytesOf(const std::string& path);

// Whether an open with these flags makes a file.
bool Makes(int flags);

}  // namespace save_calls
