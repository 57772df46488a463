#pragma once
// The program's own settings file: its text, and how it is read and
// written. The text is INI, as Qt's QSettings writes it (groups in
// brackets, key=value lines, values escaped and quoted its way), so that a
// file written by either reads the same in the other, and files kept by
// earlier versions of the program still load.
//
// The file is read and written by the program itself, through descriptors
// of its own, never by QSettings, which waits without limit for a lock
// file (an empty one left by a crash holds it 30 s, one kept fresh for
// good) and opens the file by name after the program has checked it. Read:
// opened without following a link and without waiting (a FIFO or a device
// would), and checked with fstat before a byte is read: only a regular
// file of a settings file's size is read; anything else is passed over in
// silence. Written: a new file of the user's alone, made beside it, filled,
// and renamed into its place, its folder then synced: no lock, no wait, no
// write through a link, and of two runs that save at once the last one's
// file stands, whole; never one larger than is read.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace ui::qt {

// Far larger than any settings file the program writes (a few kilobytes:
// a folder's path and the state of Qt's dialog), and small enough to be
// read at once. The program never writes a larger one, which it would not
// read back.
constexpr long kLargestSettingsFile = 256 * 1024;

// The plain text value of key in group of the settings text; none when the
// key is not there or its value is no plain text (a list, a value Qt keeps
// in its own form, "@ByteArray(...)"). group and key are plain names
// (letters, digits), as the program's are.
std::optional<QString> IniValue(const QByteArray& text, const QString& group, const QString& key);

// The settings text with key in group set to value, all else as it was.
QByteArray WithIniValue(const QByteArray& text, const QString& group, const QString& key, const QString& value);

// The settings text with key in group set to value (WithIniValue), when
// it is of a settings file's size; when it would be larger, the same with
// only the keys of group named in own kept of the rest, as they stand in
// text: the program's own, while what else is there (another program's,
// the user's) goes first. None when even that would be larger.
std::optional<QByteArray> WithIniValueWithinLimit(const QByteArray& text, const QString& group, const QString& key,
                                                  const QString& value, const QStringList& own);

// The folder the user's settings go under: XDG_CONFIG_HOME (xdgConfigHome,
// null when unset) when it is a full path; else home's .config, as the XDG
// base directory rules say (a relative one would put them in whichever
// folder the program was started in).
QString ConfigHome(const char* xdgConfigHome, const QString& home);

// Opens the file name in the folder open on folder to read it, following
// no link and never waiting (a FIFO with no writer would); -1 when it
// cannot be opened, with errno set.
int OpenSettingsFile(int folder, const char* name);

// The bytes of the file open on fd, when it is a regular file of at most
// kLargestSettingsFile bytes (fstat, before a byte is read); none else, or
// when the read fails.
std::optional<QByteArray> ReadOpenedSettings(int fd);

// The bytes of the settings file at path: empty when there is none (nor
// its folder); none when it is passed over (see above), cannot be read, or
// path is no full path.
std::optional<QByteArray> ReadSettingsFile(const QString& path);

// Puts text in place of the settings file at path, by a new file (mode
// 0600) renamed over it, the folder synced after the rename so that the
// new name lasts a power cut; its folder is made when missing
// (MakeUserFolder). False when that could not be done, or text is larger
// than a settings file may be; the file is then as it was.
bool ReplaceSettingsFile(const QString& path, const QByteArray& text);

}  // namespace ui::qt
