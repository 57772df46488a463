#pragma once
// Paths in the system's own bytes, as the file dialog's settings file and
// its trash walk them, and the one way the program makes a folder of the
// user's.
#include <QByteArray>
#include <QString>

namespace ui::qt {

// The folder a path is in ("/" for an entry of the root), and its name.
inline QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}
inline QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// Makes folder, and each folder missing on the way to it, for the user
// alone (0700), as the XDG rules ask; a folder already there is left as it
// is. False when folder is not there afterwards, or is no full path.
bool MakeUserFolder(const QString& folder);

}  // namespace ui::qt
