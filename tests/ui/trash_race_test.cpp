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

#include "tests/ui/set_variable.h"
#include "system/descriptor.h"
#include "ui/qt/file_dialog/trash_move.h"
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
constexpr int kRoundsEach = 1000;

// The entry asked about, and the name its replacement gets when put back
// beside it (the name was taken again meanwhile).
constexpr char kName[] = "a.txt";
constexpr char kBeside[] = "a.2.txt";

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

// What takes the asked entry's place in a round.
enum class Replacement {
  kSave,        // an editor's save: a new file renamed over it
  kLink,        // a link swapped in (RENAME_EXCHANGE), the entry kept aside
  kFifo,        // a FIFO swapped in
  kFolder,      // an empty folder swapped in
  kSecondSave,  // a save, then another as soon as the name is free again
  kFillsFolder, // nothing: a file is made in the asked entry, an empty folder
};

// Where the round sends the entry.
enum class Act { kHomeTrash, kTrashOnTop, kForGood };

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
    if (act == Act::kHomeTrash) return qt::TrashFor(At("top/dir"));  // the entry's, on its mount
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

  QTemporaryDir base{QDir(qEnvironmentVariable("XDG_DATA_HOME", QDir::tempPath())).filePath(
      QStringLiteral("trash_race-XXXXXX"))};
  QString root;  // base, its links resolved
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
    const std::optional<Entry> z = EntryIn(stage.get(), "z");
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
          while (landed && !secondLanded && !ended.load(std::memory_order_acquire))
            secondLanded = ::renameat2(stage.get(), "z", dir.get(), kName, RENAME_NOREPLACE) == 0;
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

    // What the folder holds: what was put there, where it belongs.
    const QMap<QByteArray, Entry> inDir = EntriesIn(QFile::encodeName(At("top/dir")));
    QMap<QByteArray, Entry> wanted;
    if (replacement == Replacement::kFillsFolder) {
      if (landed) wanted.insert(kName, *asked);
    } else if (secondLanded) {  // the save was taken and put back beside
      wanted.insert(kName, *z);
      wanted.insert(kBeside, *y);
    } else if (landed) {
      wanted.insert(kName, *y);
    }
    if (inDir != wanted) {
      return at + "the folder holds " + NamesIn(QFile::encodeName(At("top/dir")), {{"y", y}, {"z", z}}) +
             (landed ? ", y landed" : "") + (secondLanded ? ", z landed" : "");
    }
    // The outcome, and the trash: the entry asked about with its note, or
    // nothing.
    Deleted::Outcome want = Deleted::Outcome::kDone;
    if (replacement == Replacement::kFillsFolder) {
      if (landed) want = Deleted::Outcome::kFailed;
    } else if (deleted.outcome == Deleted::Outcome::kChanged) {
      if (!landed) return at + "changed, but nothing took the entry's place";
      want = Deleted::Outcome::kChanged;
    }
    if (deleted.outcome != want || (want == Deleted::Outcome::kFailed && deleted.error != ENOTEMPTY))
      return at + "ended " + std::to_string(static_cast<int>(deleted.outcome)) + " (" + std::strerror(deleted.error) +
             "), not " + std::to_string(static_cast<int>(want));
    if (trash) {
      const QMap<QByteArray, Entry> files = EntriesIn(Files(*trash));
      const QMap<QByteArray, Entry> notes = EntriesIn(Info(*trash));
      if (want != Deleted::Outcome::kDone) {
        if (!files.isEmpty() || !notes.isEmpty()) return at + "kept, yet the trash holds something";
      } else {
        if (files.size() != 1 || !(files.first() == *asked)) return at + "the trash holds other than the entry";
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
             : deleted.outcome == Deleted::Outcome::kFailed ? QStringLiteral("kept, not empty")
                                                            : QStringLiteral("done")];
    if (secondLanded) ++counts[QStringLiteral("put back beside")];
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
TEST_F(TrashRace, OnlyTheEntryAskedAboutIsMovedOrRemoved) {
  const struct {
    const char* what;
    Replacement replacement;
  } replacements[] = {
      {"an editor's save", Replacement::kSave},
      {"a link", Replacement::kLink},
      {"a FIFO", Replacement::kFifo},
      {"a folder", Replacement::kFolder},
      {"a save, then another", Replacement::kSecondSave},
      {"a file made in the folder", Replacement::kFillsFolder},
  };
  const struct {
    const char* what;
    Act act;
  } acts[] = {{"to the home trash", Act::kHomeTrash},
              {"to a trash at a disk's top", Act::kTrashOnTop},
              {"for good", Act::kForGood}};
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
      const std::string wrong = Rounds(r.replacement, a.act, start + kRacing * ++kind / kinds, counts);
      EXPECT_EQ(wrong, "");
      std::string said;
      for (auto each = counts.begin(); each != counts.end(); ++each)
        said += ' ' + each.key().toStdString() + ' ' + std::to_string(*each);
      ::printf("%s:%s\n", what.c_str(), said.c_str());
    }
  }
}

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

}  // namespace
}  // namespace ui::testing
