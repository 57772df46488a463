// The instant between the delete's last look at the entry and its rename
// (into the trash's files/, or aside to be removed for good): an entry
// another program removes or renames away there is said gone, not failed,
// and one it puts in the entry's place is said changed and stands at its
// name, for the move and for the delete for good alike. This program takes
// renameat2 in its own hands (the library it tests is linked into it, so
// the library's calls come here first) to act as that other program just
// before the rename, which then goes to the system as ever.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "tests/ui/set_variable.h"
#include "ui/qt/file_dialog/trash_move.h"
#include <gtest/gtest.h>

namespace {

// What the other program does just before the next rename; done once.
std::function<void()> beforeNextRename;

}  // namespace

// The system's renameat2, after beforeNextRename.
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
  using Rename = int (*)(int, const char*, int, const char*, unsigned int);
  static const auto system = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
  if (beforeNextRename) std::exchange(beforeNextRename, nullptr)();
  return system(fromFolder, from, toFolder, to, flags);
}

namespace ui::testing {
namespace {

using qt::Deleted;

bool MakeFileAt(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray ReadOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The entries of a folder, hidden ones too.
QStringList EntriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// An entry removed or renamed away just before the rename is gone; one
// renamed over it (an editor's save) changed it, and stays. Neither the
// trash nor the entry's folder keeps anything of the delete's.
TEST(TrashInstant, AnEntryGoneAtTheRenameIsSaidGone) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const SetVariable homeVariable("HOME", home.path());
  const SetVariable data("XDG_DATA_HOME", home.filePath(QStringLiteral("data")));
  const QString folder = home.filePath(QStringLiteral("files"));
  const QString entry = folder + QStringLiteral("/a.txt");
  const QString away = home.filePath(QStringLiteral("away.txt"));
  const QString trash = home.filePath(QStringLiteral("data/Trash"));
  ASSERT_TRUE(QDir().mkpath(folder));
  enum End { kGone, kChanged };
  const struct {
    const char* what;
    std::function<bool()> meanwhile;
    End end;
    QStringList left;  // in the entry's folder afterwards
  } cases[] = {
      {"removed", [&] { return QFile::remove(entry); }, kGone, {}},
      {"renamed away", [&] { return QFile::rename(entry, away); }, kGone, {}},
      {"an editor's save renamed over it",
       [&] {
         return MakeFileAt(folder + QStringLiteral("/a.saved"), "saved") &&
                ::rename(QFile::encodeName(folder + QStringLiteral("/a.saved")).constData(),
                         QFile::encodeName(entry).constData()) == 0;
       },
       kChanged, {QStringLiteral("a.txt")}},
  };
  for (const bool toTrash : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(toTrash ? "to the trash, " : "for good, ") + c.what);
      ASSERT_TRUE(MakeFileAt(entry, "asked"));
      const std::optional<qt::Entry> asked = qt::EntryAt(entry);
      const std::optional<qt::Trash> chosen = toTrash ? qt::TrashFor(entry) : std::nullopt;
      ASSERT_EQ(chosen.has_value(), toTrash);
      bool done = false;
      beforeNextRename = [&] { done = c.meanwhile(); };
      const Deleted deleted = qt::DeleteEntry(entry, chosen, asked);
      beforeNextRename = nullptr;
      ASSERT_TRUE(done) << "the other program's step failed: " << std::strerror(errno);
      EXPECT_EQ(deleted.outcome, c.end == kGone ? Deleted::Outcome::kGone : Deleted::Outcome::kChanged)
          << "outcome " << static_cast<int>(deleted.outcome) << ", " << std::strerror(deleted.error);
      EXPECT_EQ(EntriesOf(folder), c.left) << "left in the folder";
      if (c.end == kChanged) {
        EXPECT_EQ(ReadOf(entry), "saved") << "the entry put in its place went";
      }
      EXPECT_EQ(EntriesOf(trash + QStringLiteral("/files")), QStringList()) << "moved into the trash";
      EXPECT_EQ(EntriesOf(trash + QStringLiteral("/info")), QStringList()) << "a note left";
      QFile::remove(entry);
      QFile::remove(away);
    }
  }
}

}  // namespace
}  // namespace ui::testing
