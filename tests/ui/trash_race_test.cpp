// The move to the trash and the delete for good act on the entry asked
// about alone, even when another takes its place in the very instant of
// the act. In each round a thread of the test puts another entry in the
// asked one's place at a random moment of the call (an editor's save
// renamed over it, a link, a FIFO or a folder swapped in), and the test
// then finds where everything went: nothing but the entry asked about is
// moved or removed, everything put in its place stands at its name,
// nothing is left under a name of the delete's own, and the trash holds
// no note of anything it does not hold. Everything is in a folder of the
// test's own in the scratch data home, which is the home trash's too. A
// trash at a disk's top is made as the choice makes one there
// (.Trash-$uid), at a folder of the test's own taken as the top: the move
// there differs from the home's only in how it opens the trash and in the
// note's path, which no real mount changes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/as_nobody.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/set_variable.h"
#include "tests/ui/trash_disks.h"
#include "system/descriptor.h"
#include "ui/qt/file_dialog/trash_move.h"
#include "ui/qt/file_dialog/trashing_delete.h"
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

using sys::Descriptor;
using sys::WriteAll;

using qt::Deleted;
using qt::Entry;
using qt::Trash;
using Clock = std::chrono::steady_clock;

// How long the racing rounds run in all, and how many each kind of round
// runs at most: they stop at whichever comes first.
constexpr auto kRacing = std::chrono::milliseconds(6000);
constexpr auto kRacingOnDisk = std::chrono::milliseconds(4000);
constexpr int kRoundsEach = 1000;

// The entry asked about.
constexpr char kName[] = "a.txt";

// The entry `name` in the folder held open as fd, a link as the link;
// none when nothing is there.
std::optional<Entry> EntryIn(int folder, const char* name) {
  struct stat st {};
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return Entry{st.st_dev, st.st_ino, st.st_mode & S_IFMT};
}

// The entries of the folder at path, by name.
QMap<QByteArray, Entry> EntriesIn(const QByteArray& path) {
  QMap<QByteArray, Entry> entries;
  DIR* folder = ::opendir(path.constData());
  if (folder == nullptr) return entries;
  while (const dirent* each = ::readdir(folder)) {
    const QByteArray name(each->d_name);
    if (name == "." || name == "..") continue;
    if (const std::optional<Entry> entry = EntryIn(::dirfd(folder), each->d_name)) entries.insert(name, *entry);
  }
  ::closedir(folder);
  return entries;
}

// The names in the folder at path, each followed by what it is of those
// given (such as "a.txt(y)"), in one line; "nothing" for none.
std::string NamesIn(const QByteArray& path, const QMap<std::string, std::optional<Entry>>& known = {}) {
  std::string names;
  const QMap<QByteArray, Entry> entries = EntriesIn(path);
  for (auto each = entries.begin(); each != entries.end(); ++each) {
    names += (names.empty() ? "" : " ") + each.key().toStdString();
    for (auto k = known.begin(); k != known.end(); ++k) {
      if (*k == *each) names += '(' + k.key() + ')';
    }
  }
  return names.empty() ? "nothing" : names;
}

// Removes everything in the folder at path (a folder with all in it).
void Empty(const QByteArray& path) {
  const QMap<QByteArray, Entry> entries = EntriesIn(path);
  for (auto each = entries.begin(); each != entries.end(); ++each) {
    const QByteArray at = path + '/' + each.key();
    if (each->type == S_IFDIR) QDir(QFile::decodeName(at)).removeRecursively();
    else ::unlink(at.constData());
  }
}

// A thread that runs what each round gives it at a moment of the round's
// choosing. It waits for the round asleep, then spins from the round's
// start to that moment, so that it acts within a microsecond or so of it
// while the test's thread runs the call.
class Racer {
 public:
  Racer() : thread_([this] { Run(); }) {}
  ~Racer() {
    Set(kStop);
    thread_.join();
  }
  // Runs act once delay has passed from now, which it gives, once the
  // racer is ready to.
  Clock::time_point Start(std::function<void()> act, std::chrono::nanoseconds delay) {
    act_ = std::move(act);
    delay_ = delay;
    Set(kArmed);
    while (!ready_.load(std::memory_order_acquire)) std::this_thread::yield();
    start_ = Clock::now();
    go_.store(true, std::memory_order_release);
    return start_;
  }
  // Until the act started last has run.
  void Wait() { Await(kRan); }

 private:
  enum State { kIdle, kArmed, kRan, kStop };
  void Set(State state) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      state_ = state;
    }
    changed_.notify_all();
  }
  void Await(State state) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return state_ == state || state_ == kStop; });
  }
  void Run() {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return state_ == kArmed || state_ == kStop; });
        if (state_ == kStop) return;
      }
      ready_.store(true, std::memory_order_release);
      while (!go_.load(std::memory_order_acquire)) {
      }
      while (Clock::now() < start_ + delay_) {
      }
      act_();
      ready_.store(false, std::memory_order_relaxed);
      go_.store(false, std::memory_order_relaxed);
      Set(kRan);
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = kIdle;
  std::atomic<bool> ready_{false};  // it spins, waiting for go_
  std::atomic<bool> go_{false};
  std::function<void()> act_;
  std::chrono::nanoseconds delay_{0};
  Clock::time_point start_;
  std::thread thread_;
};

// Runs a watcher before each step of a move or a removal while it lives.
class Watching {
 public:
  explicit Watching(std::function<void(qt::Step)> watcher) { qt::WatchSteps(std::move(watcher)); }
  ~Watching() { qt::WatchSteps({}); }
};

// What takes the asked entry's place in a round.
enum class Replacement {
  kSave,        // an editor's save: a new file renamed over it
  kLink,        // a link swapped in (RENAME_EXCHANGE), the entry kept aside
  kFifo,        // a FIFO swapped in
  kFolder,      // an empty folder swapped in
  kSecondSave,  // a save, then a file made at the name as soon as it is free again
  kFillsFolder, // nothing: a file is made in the asked entry, an empty folder
};

// Where the round sends the entry.
enum class Act { kHomeTrash, kTrashOnTop, kForGood };

// The disks users' sticks are, through FUSE, whose drivers refuse a rename
// that refuses to replace: exFAT (exfat-fuse), which has no hard links
// either, and NTFS (ntfs-3g), which has them for files.
enum class FuseKind { kExfat, kNtfs };

class TrashRace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base.isValid());
    root = QFileInfo(base.path()).canonicalFilePath();
    data.emplace("XDG_DATA_HOME", At("data"));
    for (const char* made : {"data", "top/dir", "top/stage"}) ASSERT_TRUE(QDir().mkpath(At(made)));
    dir = Descriptor(::open(Native("top/dir").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    stage = Descriptor(::open(Native("top/stage").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(dir.ok() && stage.ok());
  }

  QString At(const char* path) const { return root + '/' + QLatin1String(path); }
  QByteArray Native(const char* path) const { return QFile::encodeName(At(path)); }
  QString Asked() const { return At("top/dir/") + QLatin1String(kName); }

  // The trash a round's act moves into; none for good.
  std::optional<Trash> TrashOf(Act act) const {
    if (act == Act::kForGood) return std::nullopt;
    if (act == Act::kHomeTrash || disk) return qt::TrashFor(At("top/dir"));  // the entry's, on its mount
    struct stat st {};
    if (::stat(Native("top").constData(), &st) != 0) return std::nullopt;
    Trash trash;  // as the choice makes it for a disk whose top is top
    trash.kind = Trash::Kind::kOwn;
    trash.folder = At("top/.Trash-") + QString::number(::getuid());
    trash.device = st.st_dev;
    trash.top = At("top");
    return trash;
  }

  // Where the trash keeps its entries and its notes.
  static QByteArray Files(const Trash& trash) { return QFile::encodeName(trash.folder) + "/files"; }
  static QByteArray Info(const Trash& trash) { return QFile::encodeName(trash.folder) + "/info"; }

  // Runs the rounds of one kind: what is wrong with the first that went
  // wrong; empty when none did. counts says how they ended.
  std::string Rounds(Replacement replacement, Act act, Clock::time_point until, QMap<QString, int>& counts);

  // Makes the round's entry and what will replace it; false when either
  // cannot be made.
  bool Prepare(Replacement replacement, int round);

  // Runs the rounds of every replacement and act given, each kind for its
  // share of racing, printing how they ended.
  struct Kind {
    const char* what;
    Replacement replacement;
  };
  struct Where {
    const char* what;
    Act act;
  };
  void Race(const std::vector<Kind>& replacements, const std::vector<Where>& acts, std::chrono::milliseconds racing);
  void OnFuseDisk(FuseKind kind);

  QTemporaryDir base{QDir(qEnvironmentVariable("XDG_DATA_HOME", QDir::tempPath())).filePath(
      QStringLiteral("trash_race-XXXXXX"))};
  QString root;  // base, its links resolved
  std::optional<FuseDisk> disk;  // mounted at top, when the rounds run on it
  // Whether a rename over an entry leaves the name free for an instant, as
  // on a disk through FUSE (ntfs-3g and exfat-fuse alike remove the entry
  // there first): a save may then find the asked entry gone and nothing in
  // its place.
  bool renameOverHasAGap = false;
  Descriptor dir;    // where the entry is
  Descriptor stage;  // where its replacements are made
  std::optional<SetVariable> data;  // the home trash's data folder, in root
  Racer racer;
};

bool TrashRace::Prepare(Replacement replacement, int round) {
  if (replacement == Replacement::kFillsFolder) return ::mkdirat(dir.get(), kName, 0700) == 0;
  const Descriptor file(::openat(dir.get(), kName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!file.ok() || !WriteAll(file.get(), "asked", 5)) return false;
  switch (replacement) {
    case Replacement::kSave:
    case Replacement::kSecondSave: {
      for (const char* save : {"y", "z"}) {
        const QByteArray text = "save " + QByteArray::number(round) + ' ' + save;
        const Descriptor made(::openat(stage.get(), save, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!made.ok() || !WriteAll(made.get(), text.constData(), static_cast<size_t>(text.size()))) return false;
      }
      return true;
    }
    case Replacement::kLink:
      return ::symlinkat("elsewhere", stage.get(), "y") == 0;
    case Replacement::kFifo:
      return ::mkfifoat(stage.get(), "y", 0600) == 0;
    case Replacement::kFolder:
      return ::mkdirat(stage.get(), "y", 0700) == 0;
    case Replacement::kFillsFolder:
      break;
  }
  return false;
}

std::string TrashRace::Rounds(Replacement replacement, Act act, Clock::time_point until, QMap<QString, int>& counts) {
  const std::optional<Trash> trash = TrashOf(act);
  if (act != Act::kForGood && (!trash || (act == Act::kHomeTrash) != (trash->kind == Trash::Kind::kHome)))
    return "not the trash the round is about";
  std::mt19937 random(12345);
  double took = 0;  // how long a call takes, in nanoseconds, as the last ones went
  for (int round = 0; round < kRoundsEach && Clock::now() < until; ++round) {
    const std::string at = "round " + std::to_string(round) + ": ";
    for (const char* folder : {"top/dir", "top/stage"}) Empty(Native(folder));
    if (trash) {
      Empty(Files(*trash));
      Empty(Info(*trash));
    }
    if (!Prepare(replacement, round)) return at + "could not be made: " + std::strerror(errno);
    const std::optional<Entry> asked = EntryIn(dir.get(), kName);
    const std::optional<Entry> y = EntryIn(stage.get(), "y");
    std::optional<Entry> z;  // the file made at the name once it was free again
    const Descriptor inAsked(replacement == Replacement::kFillsFolder
                                 ? ::openat(dir.get(), kName, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                 : -1);
    std::atomic<bool> ended{false};
    bool landed = false;        // y took the entry's place (the file was made in it)
    bool secondLanded = false;  // z took the name once it was free
    const auto replace = [&] {
      switch (replacement) {
        case Replacement::kSave:
          landed = ::renameat(stage.get(), "y", dir.get(), kName) == 0;
          break;
        case Replacement::kSecondSave:
          landed = ::renameat(stage.get(), "y", dir.get(), kName) == 0;
          while (landed && !secondLanded && !ended.load(std::memory_order_acquire)) {
            const Descriptor made(::openat(dir.get(), kName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            struct stat st {};
            secondLanded = made.ok() && ::fstat(made.get(), &st) == 0;
            if (secondLanded) z = Entry{st.st_dev, st.st_ino, st.st_mode & S_IFMT};
          }
          break;
        case Replacement::kFillsFolder:
          landed = Descriptor(::openat(inAsked.get(), "late", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)).ok();
          break;
        case Replacement::kLink:
        case Replacement::kFifo:
        case Replacement::kFolder:
          landed = ::renameat2(stage.get(), "y", dir.get(), kName, RENAME_EXCHANGE) == 0;
          break;
      }
    };
    const Clock::time_point start = racer.Start(
        replace, std::chrono::nanoseconds(std::uniform_int_distribution<long>(0, static_cast<long>(took * 1.25))(random)));
    const Deleted deleted = qt::DeleteEntry(Asked(), trash, asked);
    const double duration = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ended.store(true, std::memory_order_release);
    racer.Wait();
    took = round == 0 ? duration : 0.9 * took + 0.1 * duration;

    // What the folder holds: what was put there, where it belongs: at its
    // name, or where the outcome says it went (beside it, or in the trash
    // on a disk where no return can refuse to replace).
    const QMap<QByteArray, Entry> inDir = EntriesIn(QFile::encodeName(At("top/dir")));
    const QByteArray elsewhere = QFile::encodeName(QFileInfo(deleted.at).fileName());
    const bool inFolder = deleted.place == Deleted::Place::kBeside || deleted.place == Deleted::Place::kAside;
    if (deleted.place != Deleted::Place::kItsName && deleted.at.isEmpty()) return at + "put elsewhere, unnamed";
    QMap<QByteArray, Entry> wanted;
    std::optional<Entry> taken;  // what the act took and could not give back at its name
    if (replacement == Replacement::kFillsFolder) {
      if (landed) taken = asked;
    } else if (landed) {
      if (secondLanded) wanted.insert(kName, *z);
      taken = y;
    }
    if (taken && deleted.place == Deleted::Place::kItsName) {
      if (secondLanded) return at + "the entry taken is said back at its name, which another has";
      wanted.insert(kName, *taken);
    } else if (taken && inFolder) {
      wanted.insert(elsewhere, *taken);
    }
    if (inDir != wanted) {
      return at + "the folder holds " + NamesIn(QFile::encodeName(At("top/dir")), {{"y", y}, {"z", z}}) +
             (landed ? ", y landed" : "") + (secondLanded ? ", z landed" : "") + ", said " +
             deleted.at.toStdString();
    }
    // The outcome, and the trash: the entry asked about with its note, the
    // entry it took where it is said to stay there, or nothing.
    Deleted::Outcome want = Deleted::Outcome::kDone;
    if (replacement == Replacement::kFillsFolder) {
      if (landed) want = Deleted::Outcome::kFailed;
    } else if (deleted.outcome == Deleted::Outcome::kChanged) {
      if (!landed) return at + "changed, but nothing took the entry's place";
      want = Deleted::Outcome::kChanged;
    } else if (deleted.outcome == Deleted::Outcome::kGone && landed && renameOverHasAGap) {
      want = Deleted::Outcome::kGone;  // the name was free for an instant of the save
    }
    if (deleted.outcome != want || (want == Deleted::Outcome::kFailed && deleted.error != ENOTEMPTY))
      return at + "ended " + std::to_string(static_cast<int>(deleted.outcome)) + " (" + std::strerror(deleted.error) +
             "), not " + std::to_string(static_cast<int>(want));
    if (want == Deleted::Outcome::kDone && deleted.place != Deleted::Place::kItsName)
      return at + "an entry is said elsewhere, yet the act was done";
    if (trash) {
      const QMap<QByteArray, Entry> files = EntriesIn(Files(*trash));
      const QMap<QByteArray, Entry> notes = EntriesIn(Info(*trash));
      const std::optional<Entry> inTrash = want == Deleted::Outcome::kDone            ? asked
                                           : deleted.place == Deleted::Place::kTrash ? taken
                                                                                      : std::nullopt;
      if (!inTrash) {
        if (!files.isEmpty() || !notes.isEmpty()) return at + "kept, yet the trash holds something";
      } else {
        if (files.size() != 1 || !(files.first() == *inTrash)) return at + "the trash holds other than it should";
        if (want != Deleted::Outcome::kDone && QFile::decodeName(Files(*trash) + '/' + files.firstKey()) != deleted.at)
          return at + "the entry left in the trash is not where it is said to be";
        if (notes.size() != 1 || notes.firstKey() != files.firstKey() + ".trashinfo")
          return at + "the trash holds other notes than the entry's";
        QFile note(QFile::decodeName(Info(*trash) + '/' + notes.firstKey()));
        const QByteArray path =
            act == Act::kHomeTrash ? QFile::encodeName(Asked()) : QByteArray("dir/") + kName;
        if (!note.open(QIODevice::ReadOnly) ||
            QByteArray::fromPercentEncoding(note.readAll().split('\n').value(1)) != "Path=" + path)
          return at + "the note does not say where the entry was";
      }
    }
    ++counts[deleted.outcome == Deleted::Outcome::kChanged ? QStringLiteral("changed")
             : deleted.outcome == Deleted::Outcome::kGone  ? QStringLiteral("gone")
             : deleted.outcome == Deleted::Outcome::kFailed ? QStringLiteral("kept, not empty")
                                                            : QStringLiteral("done")];
    if (deleted.place == Deleted::Place::kBeside) ++counts[QStringLiteral("put back beside")];
    if (deleted.place == Deleted::Place::kTrash) ++counts[QStringLiteral("left in the trash")];
    if (secondLanded) ++counts[QStringLiteral("name made again")];
  }
  return {};
}

// Thousands of rounds of each kind, the replacement at a random moment
// from the call's start to a little past its usual end, so that some land
// before the act, some in its instant and some after it. How the rounds of
// each kind ended is printed: "changed" counts the replacements that
// landed before the act (before the entry was first looked at, or in the
// instant before the rename, which took them and put them back), "put
// back beside" those of them whose name another save took meanwhile.
void TrashRace::Race(const std::vector<Kind>& replacements, const std::vector<Where>& acts,
                     std::chrono::milliseconds racing) {
  int kinds = 0;
  for (const auto& r : replacements) {
    for (const auto& a : acts) kinds += r.replacement != Replacement::kFillsFolder || a.act == Act::kForGood;
  }
  const Clock::time_point start = Clock::now();
  int kind = 0;
  for (const auto& r : replacements) {
    for (const auto& a : acts) {
      // A folder that gains an entry is moved to the trash whole.
      if (r.replacement == Replacement::kFillsFolder && a.act != Act::kForGood) continue;
      const std::string what = std::string(r.what) + ", " + a.what;
      SCOPED_TRACE(what);
      QMap<QString, int> counts;
      const std::string wrong = Rounds(r.replacement, a.act, start + racing * ++kind / kinds, counts);
      EXPECT_EQ(wrong, "");
      std::string said;
      for (auto each = counts.begin(); each != counts.end(); ++each)
        said += ' ' + each.key().toStdString() + ' ' + std::to_string(*each);
      ::printf("%s:%s\n", what.c_str(), said.c_str());
    }
  }
}

TEST_F(TrashRace, OnlyTheEntryAskedAboutIsMovedOrRemoved) {
  Race({{"an editor's save", Replacement::kSave},
        {"a link", Replacement::kLink},
        {"a FIFO", Replacement::kFifo},
        {"a folder", Replacement::kFolder},
        {"a save, then a file made at the name", Replacement::kSecondSave},
        {"a file made in the folder", Replacement::kFillsFolder}},
       {{"to the home trash", Act::kHomeTrash},
        {"to a trash at a disk's top", Act::kTrashOnTop},
        {"for good", Act::kForGood}},
       kRacing);
}

// The undo alone, then the racing rounds, on a disk of kind through FUSE
// mounted at top: first another file put in the asked one's place just
// before the act takes it (the asked one renamed aside), nothing at the
// name when it would go back; then the rounds, a file made at the name as
// soon as it is free among them. Where the disk has hard links the file
// goes back to its name by a link (which fails where the name is taken),
// and the old name goes; where it has none, it can go back nowhere near
// the name without the risk of replacing what another program makes there
// in that instant: what the move took stays in the disk's trash with its
// note, what a removal took goes beside the name under a name of the
// program's own, each said. A folder is never linked: on both disks a
// folder a removal took goes beside. Neither disk swaps two entries.
void TrashRace::OnFuseDisk(FuseKind kind) {
  if (!MountsOfItsOwn()) return;
  const bool exfat = kind == FuseKind::kExfat;
  renameOverHasAGap = true;
  const std::string mkfs = SystemProgram(exfat ? "mkfs.exfat" : "mkfs.ntfs");
  if (mkfs.empty())
    GTEST_SKIP() << (exfat ? "no mkfs.exfat to make the disk (Debian's exfatprogs)"
                           : "no mkfs.ntfs to make the disk (Debian's ntfs-3g)");
  const QString image = At("disk.img");
  if (exfat) {
    ASSERT_EQ(MadeImage(image, 32 << 20, {mkfs}), "");
  } else {
    ASSERT_EQ(MadeImage(image, 32 << 20, {mkfs, "-F", "-Q", "-q"}), "");
  }
  dir.Close();  // FUSE mounts only on an empty folder
  stage.Close();
  ASSERT_TRUE(QDir(At("top")).removeRecursively() && QDir().mkpath(At("top")));
  if (exfat) {
    disk.emplace(root, image, At("top"), "mount.exfat-fuse", ExfatFuse(""));
  } else {
    disk.emplace(root, image, At("top"), "ntfs-3g", std::vector<std::string>{"-o", "no_detach"});
  }
  if (!disk->why().empty()) GTEST_SKIP() << "no disk through FUSE to be had: " << disk->why();
  for (const char* made : {"top/dir", "top/stage"}) ASSERT_TRUE(QDir().mkpath(At(made)));
  dir = Descriptor(::open(Native("top/dir").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  stage = Descriptor(::open(Native("top/stage").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(dir.ok() && stage.ok());
  const std::optional<Trash> trash = qt::TrashFor(At("top/dir"));
  ASSERT_TRUE(trash && trash->folder == At("top/.Trash-0")) << "not the disk's own trash";
  for (const bool toTrash : {true, false}) {
    SCOPED_TRACE(toTrash ? "to the trash, the undo alone" : "for good, the undo alone");
    Empty(Native("top/dir"));
    Empty(Native("top/stage"));
    ASSERT_TRUE(Prepare(Replacement::kSave, 0));
    const std::optional<Entry> asked = EntryIn(dir.get(), kName);
    const std::optional<Entry> y = EntryIn(stage.get(), "y");
    const Watching watching([&](qt::Step step) {
      if (step != qt::Step::kTake) return;
      EXPECT_EQ(::renameat(dir.get(), kName, stage.get(), "asked"), 0);
      EXPECT_EQ(::renameat(stage.get(), "y", dir.get(), kName), 0);
    });
    const Deleted deleted = qt::DeleteEntry(Asked(), toTrash ? trash : std::nullopt, asked);
    EXPECT_EQ(deleted.outcome, Deleted::Outcome::kChanged);
    EXPECT_EQ(EntryIn(stage.get(), "asked"), asked);
    const QStringList left = QDir(At("top/dir")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!exfat) {
      EXPECT_EQ(deleted.place, Deleted::Place::kItsName);
      EXPECT_EQ(deleted.at, QString());
      EXPECT_EQ(EntryIn(dir.get(), kName), y);
      EXPECT_EQ(left, QStringList{QLatin1String(kName)});
      EXPECT_EQ(qt::KeptMessage(QStringLiteral("a.txt"), deleted, toTrash),
                QStringLiteral("'a.txt' は確認中に変更されたため、削除しませんでした。"));
      EXPECT_EQ(NamesIn(Files(*trash)), "nothing");
      EXPECT_EQ(NamesIn(Info(*trash)), "nothing");
    } else if (toTrash) {
      EXPECT_EQ(deleted.place, Deleted::Place::kTrash);
      EXPECT_EQ(deleted.at, At("top/.Trash-0/files/a.txt"));
      EXPECT_EQ(qt::EntryAt(deleted.at), y);
      EXPECT_TRUE(QFileInfo::exists(At("top/.Trash-0/info/a.txt.trashinfo")));
      EXPECT_EQ(left, QStringList());
      EXPECT_EQ(qt::KeptMessage(QStringLiteral("a.txt"), deleted, true),
                QStringLiteral("'a.txt' は確認中に変更されたため、削除しませんでした。その名前に置かれていた別の項目は、"
                               "元に戻せず、ゴミ箱に 'a.txt' という名前で入っています。デスクトップのゴミ箱から元に戻せます。"));
    } else {
      EXPECT_EQ(deleted.place, Deleted::Place::kBeside);
      ASSERT_EQ(left.size(), 1);
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^a\\.[0-9a-f]+\\.txt$")).match(left.first()).hasMatch())
          << left.first().toStdString();
      EXPECT_EQ(deleted.at, At("top/dir/") + left.first());
      EXPECT_EQ(qt::EntryAt(deleted.at), y);
      EXPECT_EQ(qt::KeptMessage(QStringLiteral("a.txt"), deleted, false),
                QStringLiteral("'a.txt' は確認中に変更されたため、削除しませんでした。その名前に置かれていた別の項目は、"
                               "同じフォルダに '%1' という名前で戻しました。")
                    .arg(left.first()));
    }
    Empty(Files(*trash));
    Empty(Info(*trash));
  }
  Race({{"an editor's save", Replacement::kSave},
        {"a save, then a file made at the name", Replacement::kSecondSave},
        {"a file made in the folder", Replacement::kFillsFolder}},
       {{"to the disk's trash", Act::kTrashOnTop}, {"for good", Act::kForGood}}, kRacingOnDisk);
}

TEST_F(TrashRace, OnAnExfatDiskThroughFuseNothingTakenReplacesTheName) { OnFuseDisk(FuseKind::kExfat); }
TEST_F(TrashRace, OnAnNtfsDiskThroughFuseNothingTakenReplacesTheName) { OnFuseDisk(FuseKind::kNtfs); }

// A folder that is not empty (one that gained an entry since the question)
// is not removed for good, and stays at its name with all in it: the
// removal, which fails, leaves nothing under a name of its own.
TEST_F(TrashRace, AFolderNotEmptyStaysAtItsNameWhole) {
  ASSERT_EQ(::mkdirat(dir.get(), kName, 0700), 0);
  const QString inside = Asked() + QStringLiteral("/late");
  QFile late(inside);
  ASSERT_TRUE(late.open(QIODevice::WriteOnly));
  late.close();
  const std::optional<Entry> asked = EntryIn(dir.get(), kName);
  const Deleted deleted = qt::DeleteEntry(Asked(), std::nullopt, asked);
  EXPECT_EQ(deleted.outcome, Deleted::Outcome::kFailed);
  EXPECT_EQ(deleted.error, ENOTEMPTY) << std::strerror(deleted.error);
  EXPECT_EQ(NamesIn(QFile::encodeName(At("top/dir")), {{"asked", asked}}), "a.txt(asked)");
  EXPECT_TRUE(QFileInfo::exists(inside));
}

// An undo forced at its step: a folder of the test's own in the temporary
// folder (which nobody may write to as well), the home trash in it.
class TrashUndo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base.isValid());
    root = QFileInfo(base.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(At("data")) && QDir().mkpath(At("stage")));
    data.emplace("XDG_DATA_HOME", At("data"));
  }
  QString At(const QString& path) const { return root + '/' + path; }
  QByteArray Native(const QString& path) const { return QFile::encodeName(At(path)); }
  bool MakeFile(const QString& path) {
    QFile file(At(path));
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
  }
  // The entry at path (in root), a link as the link; none when nothing is there.
  std::optional<Entry> EntryOf(const QString& path) const { return qt::EntryAt(At(path)); }
  QStringList Names(const QString& folder) const {
    return QDir(At(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  }

  // Stages a case in its folder: the entry folder/a.txt asked about (a
  // folder, or a file), and another entry aside (stage/other) to be
  // swapped in.
  struct Staged {
    QString name;
    std::optional<Entry> asked, other;
  };
  Staged Stage(const QString& folder, bool isFolder) {
    const QString name = folder + QStringLiteral("/a.txt");
    EXPECT_TRUE(QDir().mkpath(At(folder)));
    EXPECT_TRUE(isFolder ? QDir().mkpath(At(name)) : MakeFile(name));
    EXPECT_TRUE(MakeFile(QStringLiteral("stage/other")));
    return Staged{name, EntryOf(name), EntryOf(QStringLiteral("stage/other"))};
  }
  // Just before the act takes the entry at name: a folder gains an entry,
  // else the other entry takes the asked one's place (the asked one goes
  // aside, to stage/other).
  void ChangeBeforeTheTake(const QString& name, bool isFolder) {
    if (isFolder) {
      EXPECT_TRUE(MakeFile(name + QStringLiteral("/late")));
    } else {
      EXPECT_EQ(::renameat2(AT_FDCWD, Native(QStringLiteral("stage/other")).constData(), AT_FDCWD,
                            Native(name).constData(), RENAME_EXCHANGE),
                0);
    }
  }

  QTemporaryDir base{QDir(QDir::tempPath()).filePath(QStringLiteral("trash_undo-XXXXXX"))};
  QString root;
  std::optional<SetVariable> data;
};

// Each way the undo of an act can end where another program acts between
// its steps: another entry swapped into the asked one's place just before
// the act takes it (the asked entry kept aside), then, just before what was
// taken goes back, its name made again by another program, or its folder
// removed. Nothing is put over the name made again; the result and the
// message say where the entry taken is: back beside its name ("a.2.txt"),
// or, its folder gone, in the trash with its note. A folder that gained an
// entry just before its removal goes back the same way. Each message is
// written out.
TEST_F(TrashUndo, EveryUndoSaysWhereTheEntryTakenIs) {
  const QString changed = QStringLiteral("'a.txt' は確認中に変更されたため、削除しませんでした。");
  const struct {
    const char* what;
    bool toTrash;
    bool folder;     // the asked entry is a folder that gains an entry
    bool nameMade;   // else the folder removed before the put-back
    Deleted::Outcome outcome;
    Deleted::Place place;
    QString at;  // in root
    QString message;  // its first line
    QStringList left;  // in the folder afterwards
  } cases[] = {
      {"to the trash, the name made again", true, false, true, Deleted::Outcome::kChanged, Deleted::Place::kBeside,
       QStringLiteral("d0/a.2.txt"),
       changed + QStringLiteral("その名前に置かれていた別の項目は、同じフォルダに 'a.2.txt' という名前で戻しました。"),
       {QStringLiteral("a.2.txt"), QStringLiteral("a.txt")}},
      {"to the trash, the folder removed", true, false, false, Deleted::Outcome::kChanged, Deleted::Place::kTrash,
       QStringLiteral("data/Trash/files/a.txt"),
       changed + QStringLiteral("その名前に置かれていた別の項目は、元に戻せず、ゴミ箱に 'a.txt' という名前で入っています。"
                                "デスクトップのゴミ箱から元に戻せます。"),
       {}},
      {"for good, the name made again", false, false, true, Deleted::Outcome::kChanged, Deleted::Place::kBeside,
       QStringLiteral("d2/a.2.txt"),
       changed + QStringLiteral("その名前に置かれていた別の項目は、同じフォルダに 'a.2.txt' という名前で戻しました。"),
       {QStringLiteral("a.2.txt"), QStringLiteral("a.txt")}},
      {"for good, a folder filled, the name made again", false, true, true, Deleted::Outcome::kFailed,
       Deleted::Place::kBeside, QStringLiteral("d3/a.2.txt"),
       QStringLiteral("'a.txt' を削除できませんでした。同じフォルダに 'a.2.txt' という名前で戻しました。"),
       {QStringLiteral("a.2.txt"), QStringLiteral("a.txt")}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = QStringLiteral("d%1").arg(n++);
    const Staged staged = Stage(folder, c.folder);
    ASSERT_FALSE(HasFailure());
    const QString& name = staged.name;
    const std::optional<Entry>& asked = staged.asked;
    const std::optional<Entry>& other = staged.other;
    std::optional<Entry> made;
    const Watching watching([&](qt::Step step) {
      if (step == qt::Step::kTake) {
        ChangeBeforeTheTake(name, c.folder);
      } else if (step == qt::Step::kPutBack && c.nameMade) {
        EXPECT_TRUE(MakeFile(name));
        made = EntryOf(name);
      } else if (step == qt::Step::kPutBack) {
        EXPECT_TRUE(QDir(At(folder)).removeRecursively());
      }
    });
    const std::optional<Trash> trash = c.toTrash ? qt::TrashFor(At(name)) : std::nullopt;
    ASSERT_EQ(trash.has_value(), c.toTrash);
    const Deleted deleted = qt::DeleteEntry(At(name), trash, asked);
    EXPECT_EQ(deleted.outcome, c.outcome);
    EXPECT_EQ(deleted.place, c.place);
    EXPECT_EQ(deleted.at, At(c.at));
    const QString message = qt::KeptMessage(QStringLiteral("a.txt"), deleted, c.toTrash);
    EXPECT_EQ(message.section(QLatin1Char('\n'), 0, 0), c.message);
    EXPECT_EQ(Names(folder), c.left);
    const std::optional<Entry> taken = c.folder ? asked : other;
    EXPECT_EQ(EntryOf(c.at), taken) << "the entry taken is not where it is said to be";
    if (made) {
      EXPECT_EQ(EntryOf(name), made) << "the name made again was replaced";
    }
    if (c.place == Deleted::Place::kTrash) {
      EXPECT_EQ(Names(QStringLiteral("data/Trash/info")), QStringList{QStringLiteral("a.txt.trashinfo")});
    } else if (c.toTrash) {
      EXPECT_EQ(Names(QStringLiteral("data/Trash/files")), QStringList());
      EXPECT_EQ(Names(QStringLiteral("data/Trash/info")), QStringList());
    }
    if (!c.folder) {
      EXPECT_EQ(EntryOf(QStringLiteral("stage/other")), asked) << "the asked entry kept aside is gone";
    }
    QDir(At(QStringLiteral("data/Trash"))).removeRecursively();
    QFile::remove(At(QStringLiteral("stage/other")));
  }
}

// The undos that fail where the user may not write (root may write
// anywhere: as root the case runs as the user nobody): what the move took
// cannot be looked at in the trash's files/ nor taken out of it (made
// unreadable just after the move); what a removal took cannot go back, its
// folder made unwritable just before. Each stays where it is, and the
// message names it there.
TEST_F(TrashUndo, AnUndoThatFailsSaysWhereTheEntryStays) {
  if (::geteuid() == 0) return as_nobody::RunThisTestAgainAsNobody();
  const QString files = At(QStringLiteral("data/Trash/files"));
  {
    SCOPED_TRACE("to the trash, what it took neither looked at nor given back");
    ASSERT_TRUE(QDir().mkpath(At(QStringLiteral("d0"))));
    ASSERT_TRUE(MakeFile(QStringLiteral("d0/a.txt")));
    const std::optional<Entry> asked = EntryOf(QStringLiteral("d0/a.txt"));
    const Watching watching([&](qt::Step step) {
      if (step == qt::Step::kTaken) {
        EXPECT_EQ(::chmod(QFile::encodeName(files).constData(), 0), 0);
      }
    });
    const Deleted deleted = qt::DeleteEntry(At(QStringLiteral("d0/a.txt")), qt::TrashFor(At(QStringLiteral("d0"))), asked);
    ASSERT_EQ(::chmod(QFile::encodeName(files).constData(), 0700), 0);
    EXPECT_EQ(deleted.outcome, Deleted::Outcome::kFailed);
    EXPECT_EQ(deleted.error, EACCES) << std::strerror(deleted.error);
    EXPECT_EQ(deleted.place, Deleted::Place::kTrash);
    EXPECT_EQ(deleted.at, files + QStringLiteral("/a.txt"));
    EXPECT_EQ(qt::KeptMessage(QStringLiteral("a.txt"), deleted, true),
              QStringLiteral("'a.txt' をゴミ箱に移動しましたが、確かめられず、元に戻せませんでした。"
                             "ゴミ箱に 'a.txt' という名前で入っています。デスクトップのゴミ箱から元に戻せます。\n"
                             "アクセスが拒否されました。"));
    EXPECT_EQ(EntryOf(QStringLiteral("data/Trash/files/a.txt")), asked);
    EXPECT_EQ(Names(QStringLiteral("data/Trash/info")), QStringList{QStringLiteral("a.txt.trashinfo")});
    EXPECT_EQ(Names(QStringLiteral("d0")), QStringList());
  }
  const struct {
    const char* what;
    bool folder;  // a folder that gains an entry; else another entry swapped in
    Deleted::Outcome outcome;
    QString message;  // its first line, %1 the hidden name
  } cases[] = {
      {"for good, a folder filled", true, Deleted::Outcome::kFailed,
       QStringLiteral("'a.txt' を削除できませんでした。元に戻せず、同じフォルダに '%1' という名前で残っています。")},
      {"for good, another entry in its place", false, Deleted::Outcome::kChanged,
       QStringLiteral("'a.txt' は確認中に変更されたため、削除しませんでした。"
                      "その名前に置かれていた別の項目は、元に戻せず、同じフォルダに '%1' という名前で残っています。")},
  };
  int n = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = QStringLiteral("d%1").arg(n++);
    const Staged staged = Stage(folder, c.folder);
    ASSERT_FALSE(HasFailure());
    const QString& name = staged.name;
    const std::optional<Entry>& asked = staged.asked;
    const std::optional<Entry>& other = staged.other;
    const Watching watching([&](qt::Step step) {
      if (step == qt::Step::kTake) {
        ChangeBeforeTheTake(name, c.folder);
      } else if (step == qt::Step::kPutBack) {
        EXPECT_EQ(::chmod(Native(folder).constData(), 0500), 0);
      }
    });
    const Deleted deleted = qt::DeleteEntry(At(name), std::nullopt, asked);
    ASSERT_EQ(::chmod(Native(folder).constData(), 0700), 0);
    EXPECT_EQ(deleted.outcome, c.outcome);
    EXPECT_EQ(deleted.place, Deleted::Place::kAside);
    const QStringList left = Names(folder);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().startsWith(QStringLiteral(".a.txt."))) << left.first().toStdString();
    EXPECT_EQ(deleted.at, At(folder + '/' + left.first()));
    EXPECT_EQ(EntryOf(folder + '/' + left.first()), c.folder ? asked : other);
    EXPECT_EQ(qt::KeptMessage(QStringLiteral("a.txt"), deleted, false).section(QLatin1Char('\n'), 0, 0),
              c.message.arg(left.first()));
    QFile::remove(At(QStringLiteral("stage/other")));
  }
}

}  // namespace
}  // namespace ui::testing
