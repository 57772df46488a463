#pragma once
// The file dialog's Delete (the Delete key in its list, 削除 in the list's
// menu) moves the file or folder to the user's trash, as the desktop's file
// managers do, where Qt's own would remove it for good. Where no trash can
// take it, the question says it will be removed for good, and it is.
#include <QString>

#include <optional>

class QFileDialog;

namespace ui::qt {

// The trash a file or folder would go to (QFile::moveToTrash, the
// freedesktop trash), when that trash can take it; nothing when none can.
// The trash is the one QFile::moveToTrash picks: on the home's file system
// the home trash ($XDG_DATA_HOME/Trash), elsewhere the file system's own
// ($topdir/.Trash/$uid in a shared .Trash with the sticky bit, or
// $topdir/.Trash-$uid), or else the home trash again. It can take the entry
// when the trash folder is there or can be made (its nearest folder that
// is there may be written to) on the same file system as the entry: a move
// is a rename, which never crosses file systems. Nothing is made here.
std::optional<QString> TrashThatTakes(const QString& path);

// The questions before a file or folder named `name` is deleted: to the
// trash, or for good where no trash can take it.
QString TrashQuestion(const QString& name);
QString RemoveForGoodQuestion(const QString& name);

// Makes the dialog's Delete (key and menu) move the chosen entry to the
// trash after its question. Call once Qt's own list exists (the dialog's
// DontUseNativeDialog option set).
void DeleteToTrash(QFileDialog& dialog);

}  // namespace ui::qt
