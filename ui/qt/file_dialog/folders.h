#pragma once
// Paths in the system's own bytes, as the file dialog's settings file and
// its trash walk them, the user's home, the one way the program makes a
// folder of the user's, and the one way it reads a file it holds open.
#include <QByteArray>
#include <QString>

#include <optional>

namespace ui::qt {

// The folder a path is in ("/" for an entry of the root), and its name.
inline QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}
inline QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The entry name in folder.
inline QByteArray In(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The entry at path as a full path, cleaned, in the system's bytes.
QByteArray FullPath(const QString& path);

// The folder at path with no link left in it; none when it cannot be had.
std::optional<QByteArray> Resolved(const QByteArray& path);

// Makes folder, and each folder missing on the way to it, for the user
// alone (0700), as the XDG rules ask; a folder already there is left as it
// is. False when folder is not there afterwards, or is no full path.
bool MakeUserFolder(const QString& folder);

// The user's home, as GLib finds it (sys::UserHome, the one reading of it
// "~" typed in the dialog shares): HOME, else (HOME unset or empty) the
// home the password database gives the user, never the system's top by
// default; empty when neither gives one.
QString UserHome();

// The whole text of the file held open as fd: a regular file (a FIFO or a
// device, which may never end or may do something when read, is not read)
// of at most `largest` bytes, before and while it is read; none otherwise,
// or when a read fails.
std::optional<QByteArray> ReadRegularFile(int fd, qsizetype largest);

}  // namespace ui::qt
