#include "ui/qt/file_dialog/settings_file.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/descriptor.h"
#include "ui/qt/file_dialog/folders.h"

namespace ui::qt {

using sys::Descriptor;
using sys::WriteAll;

namespace {

// The lines of the settings text, the empty line after its last line break
// left out.
QList<QByteArray> Lines(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The group a "[group]" line opens; none for any other line.
std::optional<QByteArray> GroupOf(const QByteArray& line) {
  const QByteArray trimmed = line.trimmed();
  if (!trimmed.startsWith('[')) return std::nullopt;
  const qsizetype end = trimmed.indexOf(']');
  return trimmed.mid(1, end < 0 ? -1 : end - 1);
}

// Where the "=" of a key=value line stands; -1 for any other line (a
// group's, a comment, a blank one).
qsizetype EqualsOf(const QByteArray& line) {
  const QByteArray trimmed = line.trimmed();
  if (trimmed.isEmpty() || trimmed.startsWith('[') || trimmed.startsWith(';') || trimmed.startsWith('#')) return -1;
  return line.indexOf('=');
}

// Whether line sets key.
bool SetsKey(const QByteArray& line, const QByteArray& key) {
  const qsizetype equals = EqualsOf(line);
  return equals >= 0 && line.left(equals).trimmed() == key;
}

// The index of the line that sets key in group, and of the last line that
// belongs to the group (its own, or a line in it that is not blank); -1
// for what is not there.
struct Found {
  qsizetype keyLine = -1;
  qsizetype groupEnd = -1;
};
Found Find(const QList<QByteArray>& lines, const QByteArray& group, const QByteArray& key) {
  Found found;
  bool inGroup = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (const std::optional<QByteArray> opened = GroupOf(lines[i])) {
      inGroup = *opened == group;
      if (inGroup) found.groupEnd = i;
      continue;
    }
    if (!inGroup) continue;
    if (found.keyLine < 0 && SetsKey(lines[i], key)) found.keyLine = i;
    if (!lines[i].trimmed().isEmpty()) found.groupEnd = i;
  }
  return found;
}

// The value of a hex digit; -1 for any other character.
int HexValue(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
bool IsHexDigit(char16_t c) { return HexValue(c) >= 0; }
bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r'); }

// The character an escape stands for, the text after "\" from at on;
// at is left on the escape's last character.
char16_t Unescaped(const QString& text, qsizetype& at) {
  const char16_t c = text[at].unicode();
  switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: break;
  }
  const bool hex = c == 'x';
  const bool octal = c >= '0' && c <= '7';
  if (!hex && !octal) return c;  // \" \\ \; and the like: the character itself
  uint code = hex ? 0 : c - '0';
  for (qsizetype next = at + 1; next < text.size(); ++next) {
    const char16_t digit = text[next].unicode();
    if (hex ? !IsHexDigit(digit) : !(digit >= '0' && digit <= '7')) break;
    code = hex ? code * 16 + uint(HexValue(digit)) : code * 8 + uint(digit - '0');
    code = qMin(code, 0xffffu);
    at = next;
  }
  return char16_t(code);
}

// A value as written after "=", read back: quotes and escapes undone,
// blanks outside quotes at either end dropped, a comment (";" outside
// quotes) left out. None for a list (a "," outside quotes) or a value Qt
// keeps in a form of its own (one that begins with "@", other than "@@").
std::optional<QString> UnescapedValue(const QByteArray& written) {
  const QString text = QString::fromUtf8(written);
  QString value;
  qsizetype kept = 0;  // how much of value stands before the blanks that end it
  bool quoted = false;
  for (qsizetype at = 0; at < text.size(); ++at) {
    const QChar c = text[at];
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      kept = value.size();
      continue;
    }
    if (c == QLatin1Char('\\')) {
      if (++at == text.size()) break;  // a line continued: the program writes none
      value += QChar(Unescaped(text, at));
      kept = value.size();
      continue;
    }
    if (!quoted && c == QLatin1Char(',')) return std::nullopt;
    if (!quoted && c == QLatin1Char(';')) break;
    if (!quoted && IsBlank(c) && value.isEmpty()) continue;
    value += c;
    if (quoted || !IsBlank(c)) kept = value.size();
  }
  value.truncate(kept);
  if (!value.startsWith(QLatin1Char('@'))) return value;
  if (value.startsWith(QStringLiteral("@@"))) return value.mid(1);
  return std::nullopt;
}

// A value as written after "=": "\" and '"' escaped, control characters
// written as "\x" and their code (and a hex digit after one too, which
// would read as part of it), the rest as UTF-8; in quotes when it holds a
// character that would end or split it (";", ",", "=") or begins or ends
// with a blank. A value that begins with "@" gets a second one.
QByteArray EscapedValue(const QString& value) {
  const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
  QString written;
  bool quotes = text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
  bool afterCode = false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == ';' || u == ',' || u == '=') quotes = true;
    if (u == '\\' || u == '"') {
      written += QLatin1Char('\\');
      written += c;
      afterCode = false;
    } else if (u < 0x20 || u == 0x7f || (afterCode && IsHexDigit(u))) {
      written += QStringLiteral("\\x") + QString::number(u, 16);
      afterCode = true;
    } else {
      written += c;
      afterCode = false;
    }
  }
  if (quotes) written = QLatin1Char('"') + written + QLatin1Char('"');
  return written.toUtf8();
}

// The folder at path, opened to reach the files in it; it is never waited
// for (O_DIRECTORY refuses a FIFO before it is opened).
int OpenFolder(const QByteArray& path) {
  return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// A new file of the user's alone in the folder fd holds, named after name
// and free; its name is set in made. -1 when none could be made.
int MakeNewFile(int folder, const QByteArray& name, QByteArray& made) {
  for (int tries = 0; tries < 16; ++tries) {
    made = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const int fd = ::openat(folder, made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                            0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::optional<QString> IniValue(const QByteArray& text, const QString& group, const QString& key) {
  const QList<QByteArray> lines = Lines(text);
  const Found found = Find(lines, group.toUtf8(), key.toUtf8());
  if (found.keyLine < 0) return std::nullopt;
  const QByteArray& line = lines[found.keyLine];
  return UnescapedValue(line.mid(line.indexOf('=') + 1));
}

QByteArray WithIniValue(const QByteArray& text, const QString& group, const QString& key, const QString& value) {
  QList<QByteArray> lines = Lines(text);
  const QByteArray line = key.toUtf8() + '=' + EscapedValue(value);
  const Found found = Find(lines, group.toUtf8(), key.toUtf8());
  if (found.keyLine >= 0) {
    lines[found.keyLine] = line;
  } else if (found.groupEnd >= 0) {
    lines.insert(found.groupEnd + 1, line);
  } else {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QByteArray();
    lines << '[' + group.toUtf8() + ']' << line;
  }
  return lines.join('\n') + '\n';
}

std::optional<QByteArray> WithIniValueWithinLimit(const QByteArray& text, const QString& group, const QString& key,
                                                  const QString& value, const QStringList& own) {
  const QByteArray changed = WithIniValue(text, group, key, value);
  if (changed.size() <= kLargestSettingsFile) return changed;
  const QList<QByteArray> lines = Lines(text);
  QByteArray kept = '[' + group.toUtf8() + "]\n";
  for (const QString& name : own) {
    const Found found = Find(lines, group.toUtf8(), name.toUtf8());
    if (found.keyLine >= 0) kept += lines[found.keyLine] + '\n';
  }
  const QByteArray ownOnly = WithIniValue(kept, group, key, value);
  if (ownOnly.size() > kLargestSettingsFile) return std::nullopt;
  return ownOnly;
}

QString ConfigHome(const char* xdgConfigHome, const QString& home) {
  const QString given = xdgConfigHome != nullptr ? QFile::decodeName(xdgConfigHome) : QString();
  if (QDir::isAbsolutePath(given)) return given;
  return QDir::cleanPath(home + QStringLiteral("/.config"));
}

int OpenSettingsFile(int folder, const char* name) {
  return ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

std::optional<QByteArray> ReadOpenedSettings(int fd) { return ReadRegularFile(fd, kLargestSettingsFile); }

std::optional<QByteArray> ReadSettingsFile(const QString& path) {
  if (!QDir::isAbsolutePath(path)) return std::nullopt;  // read in whichever folder the program started in
  const QByteArray native = QFile::encodeName(path);
  const Descriptor folder(OpenFolder(FolderOf(native)));
  if (folder.get() < 0) return errno == ENOENT ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
  const QByteArray name = NameOf(native);
  // What fails the check is not even opened (the open of a device may do
  // something); the open is checked again, for what took its place since.
  struct stat status {};
  if (::fstatat(folder.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
  }
  if (!S_ISREG(status.st_mode) || status.st_size > kLargestSettingsFile) return std::nullopt;
  const Descriptor file(OpenSettingsFile(folder.get(), name.constData()));
  if (file.get() < 0) return errno == ENOENT ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
  return ReadOpenedSettings(file.get());
}

bool ReplaceSettingsFile(const QString& path, const QByteArray& text) {
  if (text.size() > kLargestSettingsFile) return false;
  const QByteArray native = QFile::encodeName(path);
  const QByteArray folderPath = FolderOf(native);
  if (!MakeUserFolder(QFile::decodeName(folderPath))) return false;
  const Descriptor folder(OpenFolder(folderPath));
  if (folder.get() < 0) return false;
  const QByteArray name = NameOf(native);
  QByteArray made;
  Descriptor file(MakeNewFile(folder.get(), name, made));
  if (file.get() < 0) return false;
  // Written whole to disk before it takes the settings file's place, so
  // that no crash leaves a part of it there.
  const bool written = WriteAll(file.get(), text.constData(), static_cast<size_t>(text.size())) && ::fsync(file.get()) == 0;
  if (file.Close() == 0 && written && ::renameat(folder.get(), made.constData(), folder.get(), name.constData()) == 0) {
    // The new name lasts a power cut only once the folder is synced. The
    // file is in place, whole, either way: a failure here changes nothing
    // (a file system that cannot sync a folder has nothing to do).
    ::fsync(folder.get());
    return true;
  }
  ::unlinkat(folder.get(), made.constData(), 0);
  return false;
}

}  // namespace ui::qt
