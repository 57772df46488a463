#pragma once
// The move of a file or folder to the trash TrashFor chose (trash_choice.h),
// and the delete for good where none can take it: each acts only on the
// entry a question was about. No widget is involved.
#include <QString>
#include <sys/types.h>

#include <functional>
#include <optional>

#include "ui/qt/file_dialog/trash_choice.h"

namespace ui::qt {

// Which entry a question before a delete was about: the file, folder or
// link at its path then, as the system knows it. The same entry is the same
// file (device and inode) of the same type, wherever it went meanwhile and
// came back; one made in its place (a link, another file, an editor's save
// that renames a new file over it) is another.
struct Entry {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t type = 0;  // the S_IFMT bits
};
bool operator==(const Entry& a, const Entry& b);

// The entry at path now, a link as the link; none when nothing is there.
std::optional<Entry> EntryAt(const QString& path);

// How a delete ended.
struct Deleted {
  enum class Outcome {
    kDone,     // moved to the trash, or removed for good
    kGone,     // nothing is at the path any more: nothing to do
    kChanged,  // another entry stands at the path: it is left alone
    kFailed,   // a step failed: the entry is where it was
  };
  Outcome outcome = Outcome::kFailed;
  int error = 0;  // kFailed: why, as errno says it
  // Where the entry the act took from the name and had to give back (the
  // other entry for kChanged; for kFailed the one it took, which it could
  // not look at or not remove) stands now: at its name, unless one of the
  // other places says otherwise.
  enum class Place {
    kItsName,  // back at its name (or never taken)
    kBeside,   // put back in its folder under another name (at)
    kAside,    // left in its folder under the hidden name of a removal (at)
    kTrash,    // left in the trash's files/ (at), with its note
  };
  Place place = Place::kItsName;
  QString at;  // the entry's full path now, unless at its name
  explicit operator bool() const { return outcome == Outcome::kDone; }
};

// Moves the entry at path into trash (as TrashFor chose it), when it is
// still the entry asked about (without one, the entry there as the move
// starts): the folders missing are made for the user alone (0700), the
// entry's note in info/ is made first (exclusively, following no link),
// with its path (from the disk's top in a trash there) escaped as in a URL
// and the time of the delete, under a name free in both files/ and info/;
// then the entry is renamed into files/ under that name through the folder
// checked, following no link and never over an entry there. The name in
// the trash is the entry's ("a.txt"), else numbered ("a.2.txt", "a.3.txt"...
// up to a thousand), then a random number in place of the number; a name
// too long for its note is cut before its extension (on a character's
// boundary in UTF-8) to fit. The note's path keeps the entry's own name.
// A rename goes by name, so what it took is looked at in files/ once it is
// there: another entry put in the asked one's place in the instant before
// (kChanged), or one the look failed on (kFailed), goes back at once,
// never over an entry there, to its name, or, when another took that name
// meanwhile, beside it under the first name free there ("a.2.txt"), and
// its note goes. Where it cannot go back without the risk of replacing
// what another program puts at the name in that instant (a disk that has
// neither a rename that refuses to replace nor hard links, as exFAT
// through FUSE, or a folder on a disk that renames only through links), or
// its return fails, it stays in the trash with the note that says where it
// stood, and the result says so (Place::kTrash). When any step before the
// rename fails, the note goes again and the entry stays where it was.
// Every step is tried a bounded number of times.
Deleted MoveToTrash(const QString& path, const Trash& trash, const std::optional<Entry>& asked = std::nullopt);

// The entry at path deleted by what the question before it said, when it
// is still the entry asked about (without one, the entry there as the
// delete starts): moved to trash, or, with no trash, removed for good (a
// link as a link, a folder only when empty). A removal goes by name, so
// the entry is first renamed, never over an entry there, to a free hidden
// name in its own folder ("." before its name, "." and a random number
// after it), looked at there and removed only when it is the entry asked
// about. Anything else the rename took (kChanged), and the entry when its
// removal fails (a folder that is not empty), goes back at once as a move
// puts it back: to its name, else beside it. Where that cannot be done
// without the risk of replacing (as for a move), it goes beside under a
// name with a random number of the program's own ("a.<hex>.txt", which
// only a program making that very name in the instant between the look
// and the rename could lose); when even that fails, it stays under its
// hidden name (Place::kAside). The result names where it is.
Deleted DeleteEntry(const QString& path, const std::optional<Trash>& trash,
                    const std::optional<Entry>& asked = std::nullopt);

// The steps of a move or a removal between which a test may act.
enum class Step {
  kTake,     // before the rename that takes the entry from its name
  kTaken,    // after it, before what it took is looked at
  kPutBack,  // before what was taken goes back
};

// For tests alone: runs watcher before each step, on the thread that acts;
// an empty one ends that.
void WatchSteps(std::function<void(Step)> watcher);

}  // namespace ui::qt
