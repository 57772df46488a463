// The program's own settings file: its text reads and writes as QSettings
// reads and writes it, both ways; it is read only when it is a regular
// file of a settings file's size, with nothing else opened or waited for;
// it is written by a new file renamed into place, never through a link,
// its folder synced then, so that of two writers at once the last one's
// file stands whole; it is never written larger than it is read; and its
// folder is found and made as the XDG base directory rules say.
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/opened_files.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/set_variable.h"
#include "ui/qt/file_dialog/dialog_settings.h"
#include "ui/qt/file_dialog/folders.h"
#include "ui/qt/file_dialog/settings_file.h"
#include <gtest/gtest.h>

namespace ui::qt {
namespace {

QByteArray ReadAll(const QString& path);

// The folder syncs the settings file at syncWatched is seen through, each
// with the bytes it had then; watched while the path is set.
QString syncWatched;
std::vector<QByteArray> folderSyncs;

}  // namespace
}  // namespace ui::qt

// Stands in for the C library's fsync, noting each sync of a folder.
extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  struct stat status {};
  if (!ui::qt::syncWatched.isEmpty() && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ui::qt::folderSyncs.push_back(ui::qt::ReadAll(ui::qt::syncWatched));
  }
  return real(fd);
}

namespace ui::qt {
namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

mode_t ModeOf(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

// Values as a folder's path may hold them, each written by the program and
// read by QSettings, and written by QSettings and read by the program.
TEST(SettingsText, ReadsAndWritesValuesAsQSettingsDoes) {
  const QString values[] = {
      QStringLiteral("/home/user/builds"),
      QStringLiteral("/home/user/my builds"),
      QStringLiteral(" /leading and trailing blanks "),
      QStringLiteral("/home/ユーザー/ビルド/全部"),
      QStringLiteral("/a,b/c;d/e=f"),
      QStringLiteral("/quote\"d/back\\slash/'single'"),
      QStringLiteral("@/begins with an at"),
      QStringLiteral("@@two"),
      QStringLiteral("/line\nbreak/tab\there/\x01" "9a/\x7f" "f"),
      QStringLiteral("/percent%41 #hash [bracket]"),
      QStringLiteral("sGVsbG8gd29ybGQ+/=="),  // base64, as the dialog's state is kept
      QString(),
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("settings.conf"));
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    ASSERT_TRUE(WriteFile(path, WithIniValue(QByteArray(), QStringLiteral("FileDialog"), QStringLiteral("key"), value)));
    const QVariant read = QSettings(path, QSettings::IniFormat).value(QStringLiteral("FileDialog/key"));
    EXPECT_EQ(read.typeId(), QMetaType::QString) << "QSettings read " << read.typeName();
    EXPECT_EQ(read.toString(), value) << "QSettings read back the program's\n" << ReadAll(path).toStdString();

    ASSERT_TRUE(QFile::remove(path));
    QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("FileDialog/key"), value);
    EXPECT_EQ(IniValue(ReadAll(path), QStringLiteral("FileDialog"), QStringLiteral("key")), value)
        << "the program read back QSettings'\n" << ReadAll(path).toStdString();
    ASSERT_TRUE(QFile::remove(path));
  }
}

// Text as an edit or another writer leaves it: what is read, and what a
// value set leaves of the rest.
TEST(SettingsText, ReadsOnlyPlainTextAndSetsOneKeyInPlace) {
  struct Read {
    const char* text;
    std::optional<QString> value;  // FileDialog/key
  };
  const Read reads[] = {
      {"[FileDialog]\nkey=/kept\n", QStringLiteral("/kept")},
      {"[FileDialog]\r\nkey = /kept  \r\n", QStringLiteral("/kept")},
      {"[FileDialog]\nkey=/kept ; a comment\n", QStringLiteral("/kept")},
      {"[FileDialog]\nkey=\"/a\" \"/b\"\n", QStringLiteral("/a /b")},
      {"[FileDialog]\nkey=/a, /b\n", std::nullopt},  // a list
      {"[FileDialog]\nkey=@ByteArray(/kept)\n", std::nullopt},
      {"[FileDialog]\nkey=@Invalid()\n", std::nullopt},
      {"[Other]\nkey=/kept\n", std::nullopt},
      {"[FileDialog]\nother=/kept\n", std::nullopt},
      {"[FileDialog]\n;key=/kept\n", std::nullopt},
      {"", std::nullopt},
      {"\xff\xfe binary [FileDialog\nkey", std::nullopt},
  };
  for (const Read& r : reads) {
    EXPECT_EQ(IniValue(r.text, QStringLiteral("FileDialog"), QStringLiteral("key")), r.value) << r.text;
  }

  struct Set {
    const char* text;
    const char* after;  // with FileDialog/key set to /new
  };
  const Set sets[] = {
      {"", "[FileDialog]\nkey=/new\n"},
      {"[FileDialog]\nkey=/old\nother=1\n", "[FileDialog]\nkey=/new\nother=1\n"},
      {"[FileDialog]\nother=1\n\n[Else]\nkey=2\n", "[FileDialog]\nother=1\nkey=/new\n\n[Else]\nkey=2\n"},
      {"[General]\nx=@ByteArray(\\0)\n", "[General]\nx=@ByteArray(\\0)\n\n[FileDialog]\nkey=/new\n"},
      {"; the user's note", "; the user's note\n\n[FileDialog]\nkey=/new\n"},
  };
  for (const Set& s : sets) {
    EXPECT_EQ(WithIniValue(s.text, QStringLiteral("FileDialog"), QStringLiteral("key"), QStringLiteral("/new")),
              QByteArray(s.after))
        << s.text;
  }
}

// XDG_CONFIG_HOME counts only as a full path.
TEST(SettingsFolder, IsInXdgConfigHomeOnlyWhenItIsAFullPath) {
  struct Case {
    const char* given;
    const char* home;
    QString folder;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", QStringLiteral("/cfg")},
      {nullptr, "/home/u", QStringLiteral("/home/u/.config")},
      {"", "/home/u", QStringLiteral("/home/u/.config")},
      {"relcfg", "/home/u", QStringLiteral("/home/u/.config")},
      {"./cfg", "/home/u", QStringLiteral("/home/u/.config")},
      {"~/cfg", "/home/u", QStringLiteral("/home/u/.config")},
      {nullptr, "/", QStringLiteral("/.config")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigHome(c.given, QString::fromLatin1(c.home)), c.folder) << (c.given ? c.given : "(unset)");
  }
}

// Without HOME (unset or empty) and XDG_CONFIG_HOME, the settings folder is
// in the home the password database gives the user, as the trash's is,
// never at the system's top, where Qt's home ("/") would put it.
TEST(SettingsFolder, WithoutHomeIsInTheHomeOfThePasswordDatabase) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_TRUE(user != nullptr && user->pw_dir != nullptr);
  const testing::SetVariable noConfig("XDG_CONFIG_HOME", QString());
  ::unsetenv("XDG_CONFIG_HOME");
  for (const bool unset : {true, false}) {
    SCOPED_TRACE(unset ? "HOME unset" : "HOME empty");
    const testing::SetVariable noHome("HOME", QString());
    if (unset) ::unsetenv("HOME");
    EXPECT_EQ(SettingsFolder(), QDir::cleanPath(QFile::decodeName(user->pw_dir)) + QStringLiteral("/.config/build-planner"));
  }
}

// Each folder made on the way is the user's alone, whatever the umask lets
// a new folder have; a folder already there keeps its mode.
TEST(SettingsFolder, IsMadeForTheUserAloneWithTheFoldersOnTheWay) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString there = root.filePath(QStringLiteral("there"));
  ASSERT_TRUE(QDir().mkdir(there));
  ASSERT_EQ(::chmod(QFile::encodeName(there).constData(), 0755), 0);
  const mode_t umask = ::umask(022);
  const bool made = MakeUserFolder(there + QStringLiteral("/a/b/build-planner"));
  ::umask(umask);
  ASSERT_TRUE(made);
  EXPECT_EQ(ModeOf(there), mode_t(0755)) << "a folder that was there";
  for (const char* folder : {"/a", "/a/b", "/a/b/build-planner"}) {
    EXPECT_EQ(ModeOf(there + QString::fromLatin1(folder)), mode_t(0700)) << folder;
  }
  EXPECT_TRUE(MakeUserFolder(there + QStringLiteral("/a/b/build-planner"))) << "made again";
  ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("file")), "x"));
  EXPECT_FALSE(MakeUserFolder(root.filePath(QStringLiteral("file/sub")))) << "beneath a file";
  EXPECT_FALSE(MakeUserFolder(QStringLiteral("relative/folder")));
}

// What an open descriptor holds is read only when fstat calls it a regular
// file of a settings file's size: the check watches what was opened, not
// what the name named before.
TEST(SettingsFile, ReadsAnOpenFileOnlyWhenItIsARegularFileOfASettingsFilesSize) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray largest(kLargestSettingsFile, 'x');
  ASSERT_TRUE(WriteFile(folder.filePath(QStringLiteral("largest")), largest));
  ASSERT_TRUE(WriteFile(folder.filePath(QStringLiteral("larger")), largest + 'x'));
  ASSERT_TRUE(WriteFile(folder.filePath(QStringLiteral("empty")), QByteArray()));
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
  struct Case {
    const char* what;
    QString path;
    std::optional<QByteArray> read;
  };
  const Case cases[] = {
      {"a file of the largest size", folder.filePath(QStringLiteral("largest")), largest},
      {"an empty file", folder.filePath(QStringLiteral("empty")), QByteArray()},
      {"a file one byte larger", folder.filePath(QStringLiteral("larger")), std::nullopt},
      {"a device", QStringLiteral("/dev/null"), std::nullopt},
      {"a FIFO", folder.filePath(QStringLiteral("fifo")), std::nullopt},
      {"a folder", folder.path(), std::nullopt},
  };
  for (const Case& c : cases) {
    const int fd = ::open(QFile::encodeName(c.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << c.what << ": " << std::strerror(errno);
    EXPECT_EQ(ReadOpenedSettings(fd), c.read) << c.what;
    ::close(fd);
  }
}

// The open of what took a settings file's place after its check: a FIFO
// is opened without waiting for a writer (one that waited is let go by a
// writer after a while, and fails the test), a link not at all.
TEST(SettingsFile, IsOpenedWithoutWaitingOrFollowingALink) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QByteArray fifo = QFile::encodeName(root.filePath(QStringLiteral("fifo")));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("kept")), "[FileDialog]\n"));
  ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("kept")), root.filePath(QStringLiteral("link"))));
  const int folder = ::open(QFile::encodeName(root.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0) << std::strerror(errno);

  std::future<int> opening = std::async(std::launch::async, [folder] { return OpenSettingsFile(folder, "fifo"); });
  const bool waited = opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
  if (waited) {
    const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    opening.wait();
    if (writer >= 0) ::close(writer);
  }
  const int fd = opening.get();
  EXPECT_FALSE(waited) << "the open of a FIFO waited for a writer";
  EXPECT_GE(fd, 0) << std::strerror(errno);
  if (fd >= 0) {
    EXPECT_EQ(ReadOpenedSettings(fd), std::nullopt) << "a FIFO read";
    ::close(fd);
  }

  errno = 0;
  const int link = OpenSettingsFile(folder, "link");
  EXPECT_EQ(link, -1) << "a link was followed";
  EXPECT_EQ(errno, ELOOP);
  if (link >= 0) ::close(link);
  ::close(folder);
}

// What stands at a settings file's name: read when it is a regular file
// of a settings file's size, nothing when there is none; anything else is
// passed over, without a wait, and (but for a file that grew too large)
// without being opened.
TEST(SettingsFile, PassesOverAnythingButARegularFileOfASettingsFilesSize) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString folder = root.filePath(QStringLiteral("build-planner"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString kept = root.filePath(QStringLiteral("kept.conf"));
  ASSERT_TRUE(WriteFile(kept, "[FileDialog]\n"));
  const auto at = [&folder](const char* name) { return folder + QLatin1Char('/') + QString::fromLatin1(name); };
  ASSERT_TRUE(WriteFile(at("plain"), "[FileDialog]\nkey=/kept\n"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(kept, at("link")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("device-link")));
  ASSERT_TRUE(QFile::link(at("gone"), at("dangling")));
  ASSERT_TRUE(QDir().mkdir(at("folder")));
  {
    QFile large(at("large"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(50 * 1024 * 1024));
  }
  struct Case {
    const char* name;
    std::optional<QByteArray> read;
  };
  const Case cases[] = {
      {"plain", QByteArray("[FileDialog]\nkey=/kept\n")},
      {"missing", QByteArray()},
      {"fifo", std::nullopt},
      {"link", std::nullopt},
      {"device-link", std::nullopt},
      {"dangling", std::nullopt},
      {"folder", std::nullopt},
      {"large", std::nullopt},
      {"plain/beneath-a-file", std::nullopt},
  };
  testing::OpenedFiles opened(QStringList{folder, root.path()}, true);
  ASSERT_TRUE(opened.Watching()) << std::strerror(errno);
  for (const Case& c : cases) EXPECT_EQ(ReadSettingsFile(at(c.name)), c.read) << c.name;
  EXPECT_EQ(ReadSettingsFile(root.filePath(QStringLiteral("no-folder/build-planner.conf"))), QByteArray())
      << "a folder not made yet";
  EXPECT_EQ(ReadSettingsFile(QDir::current().relativeFilePath(at("plain"))), std::nullopt) << "a relative path";
  EXPECT_EQ(opened.Names(), (QStringList{QStringLiteral("build-planner"), QStringLiteral("plain")}))
      << "opened besides the settings folder and the plain file";
}

// The new text takes the file's place: whatever stood there (a link is
// replaced, what it leads to left as it was; a FIFO is no wait), a file of
// the user's alone, and nothing left beside it. The folder is synced once
// the new file is in place, so that its name lasts a power cut.
TEST(SettingsFile, IsReplacedByANewFileOfTheUsersAlone) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString folder = root.filePath(QStringLiteral("settings"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString target = root.filePath(QStringLiteral("target"));
  using Make = std::function<bool(const QString&)>;
  struct Case {
    const char* what;
    Make make;
  };
  const Case cases[] = {
      {"nothing", [](const QString&) { return true; }},
      {"a file", [](const QString& path) { return WriteFile(path, "[FileDialog]\nkey=/old\n"); }},
      {"a link", [&target](const QString& path) { return WriteFile(target, "target\n") && QFile::link(target, path); }},
      {"a FIFO", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
  };
  const QByteArray text = "[FileDialog]\nkey=/new\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = folder + QStringLiteral("/build-planner.conf");
    ASSERT_TRUE(c.make(path)) << std::strerror(errno);
    const mode_t umask = ::umask(0);
    folderSyncs.clear();
    syncWatched = path;
    const bool replaced = ReplaceSettingsFile(path, text);
    syncWatched.clear();
    ::umask(umask);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(folderSyncs, std::vector<QByteArray>{text}) << "the folder synced with the new file in place";
    EXPECT_EQ(ModeOf(path), mode_t(0600));
    EXPECT_EQ(ReadSettingsFile(path), text);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("build-planner.conf")});
    if (QFileInfo::exists(target)) {
      EXPECT_EQ(ReadAll(target), QByteArray("target\n")) << "written through the link";
    }
    ASSERT_TRUE(QFile::remove(path));
  }
  // A text larger than the program reads is not written.
  ASSERT_TRUE(ReplaceSettingsFile(folder + QStringLiteral("/build-planner.conf"), text));
  EXPECT_FALSE(ReplaceSettingsFile(folder + QStringLiteral("/build-planner.conf"),
                                   "[FileDialog]\nkey=" + QByteArray(kLargestSettingsFile, 'x') + '\n'));
  EXPECT_EQ(ReadSettingsFile(folder + QStringLiteral("/build-planner.conf")), text);
  ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/build-planner.conf")));
  // A folder in its place is not replaced; nothing is left beside it.
  ASSERT_TRUE(QDir().mkdir(folder + QStringLiteral("/build-planner.conf")));
  EXPECT_FALSE(ReplaceSettingsFile(folder + QStringLiteral("/build-planner.conf"), text));
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("build-planner.conf")});
}

// Two writers at once, over and over: the file is always one of theirs,
// whole, and the one that wrote last stands.
TEST(SettingsFile, OfTwoWritersAtOnceTheLastOnesFileStandsWhole) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("build-planner.conf"));
  const QByteArray first = "[FileDialog]\nkey=" + QByteArray(100 * 1024, 'a') + '\n';
  const QByteArray second = "[FileDialog]\nkey=" + QByteArray(120 * 1024, 'b') + '\n';
  for (int round = 0; round < 50; ++round) {
    bool firstWrote = false;
    bool secondWrote = false;
    std::thread one([&] { firstWrote = ReplaceSettingsFile(path, first); });
    std::thread two([&] { secondWrote = ReplaceSettingsFile(path, second); });
    one.join();
    two.join();
    ASSERT_TRUE(firstWrote && secondWrote) << "round " << round;
    const std::optional<QByteArray> read = ReadSettingsFile(path);
    ASSERT_TRUE(read == first || read == second) << "round " << round << ": " << (read ? read->size() : -1) << " bytes";
  }
  ASSERT_TRUE(ReplaceSettingsFile(path, first));
  ASSERT_TRUE(ReplaceSettingsFile(path, second));
  EXPECT_EQ(ReadSettingsFile(path), second);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("build-planner.conf")});
}

// A settings file near the largest size the program reads, padded by what
// another program or the user put there, then a folder kept: the file
// written is one the program reads back, with the folder and the state of
// Qt's dialog. What else is there stays while the whole fits, and goes
// first when it would not; when even the program's own keys would not fit,
// the file is left as it was.
TEST(SettingsFile, IsNeverWrittenLargerThanItIsRead) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const testing::SetVariable config("XDG_CONFIG_HOME", root.path());
  ASSERT_TRUE(MakeUserFolder(SettingsFolder()));
  const QString path = ProgramSettingsFile();
  const QString state = QStringLiteral("qtDialogState");
  const QString folder = QStringLiteral("/home/user/builds/new");
  const QByteArray own = "[FileDialog]\nlastFileFolder=/old\nqtDialogState=c3RhdGU=\n";
  const QByteArray ownAfter = "[FileDialog]\nlastFileFolder=/home/user/builds/new\nqtDialogState=c3RhdGU=\n";
  // A file of text padded so that, with the folder set in it, it is `over`
  // bytes past the largest size.
  struct Row {
    const char* what;
    QByteArray before, after;  // the text around the padding
    long over;
    bool foreignKept;
    bool written;
  };
  const Row rows[] = {
      {"another group, the whole at the limit", own + "\n[Other]\npadding=", "\n", 0, true, true},
      {"another group, a byte over", own + "\n[Other]\npadding=", "\n", 1, false, true},
      {"another key in the program's group", own + "other=", "\n", 1, false, true},
      {"a comment and blank lines", "; " , "\n\n\n" + own, 1, false, true},
      {"the program's own keys, a byte over", "[FileDialog]\nlastFileFolder=/old\nqtDialogState=", "\n", 1, false,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto padded = [&row](long fill) { return row.before + QByteArray(fill, 'x') + row.after; };
    const auto kept = [&](const QByteArray& text) {
      return WithIniValue(text, QStringLiteral("FileDialog"), LastFileFolderKey(), folder);
    };
    const long fill = kLargestSettingsFile + row.over - kept(padded(0)).size();
    const QByteArray text = padded(fill);
    ASSERT_LE(text.size(), kLargestSettingsFile) << "the file as it stands is read";
    ASSERT_TRUE(WriteFile(path, text));
    const std::optional<QString> stateBefore = KeptSetting(state);
    KeepSetting(LastFileFolderKey(), folder);
    const std::optional<QByteArray> read = ReadSettingsFile(path);
    ASSERT_TRUE(read) << "the file written is not read back: " << QFileInfo(path).size() << " bytes";
    // The head of a text, for a failure to show.
    const auto head = [](const QByteArray& bytes) { return bytes.left(120).toStdString(); };
    if (!row.written) {
      EXPECT_TRUE(*read == text) << "the file changed: " << read->size() << " bytes\n" << head(*read);
      continue;
    }
    EXPECT_EQ(KeptSetting(LastFileFolderKey()), folder);
    EXPECT_EQ(KeptSetting(state), stateBefore) << "the state of Qt's dialog";
    const QByteArray expected = row.foreignKept ? kept(text) : ownAfter;
    EXPECT_TRUE(*read == expected) << read->size() << " bytes, not " << expected.size() << "\n"
                                   << head(*read) << "\nnot\n" << head(expected);
  }
}

}  // namespace
}  // namespace ui::qt
