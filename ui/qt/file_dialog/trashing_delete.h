#pragma once
// The file dialog's Delete (the Delete key in its list, 削除 in the list's
// menu) moves the file or folder to the user's trash, as the desktop's file
// managers do, where Qt's own would remove it for good. Where no trash can
// take it, the question says why and that it will be removed for good, and
// it is. Where nothing can be deleted (a read-only disk, a folder the user
// may not write to, another user's entry in a sticky folder, a folder a
// disk is mounted on) or the entry is no longer there, a message says so
// and nothing is asked; an entry gone from its name while the question was up
// is said gone, and nothing is deleted.
// The trash itself (its own folders and what is in them) is never deleted
// here either: a message says that the desktop's trash restores or empties
// it.
#include <QString>

#include "ui/qt/file_dialog/trash_move.h"

class QFileDialog;

namespace ui::qt {

// The questions before a file or folder named `name` is deleted: to the
// trash, or for good where no trash can take it, saying why (as TrashFor
// found it).
QString TrashQuestion(const QString& name);
QString RemoveForGoodQuestion(const QString& name, const NoTrash& why);

// What is said when a move to the trash, or a delete for good, failed (the
// entry stays where it was), with the system's cause (an errno) on a line
// of its own; of a
// folder with anything in it that no trash can take (why): it is kept, for
// a folder is removed for good only when empty; and of an entry that
// another took the place of while its question was up: it is not deleted.
QString NotMovedMessage(const QString& name, int error);
QString NotDeletedMessage(const QString& name, int error);
QString FolderKeptMessage(const QString& name, const NoTrash& why);
QString ChangedMessage(const QString& name);

// What is said when a delete to the trash (toTrash) or for good ended
// kChanged or kFailed: as above where the entry it took is back at its
// name, else also where that entry is now (beside its name, under the
// hidden name of a removal, or in the trash), named.
QString KeptMessage(const QString& name, const Deleted& deleted, bool toTrash);

// Why a step on a file failed, as the system's error (an errno) says it, in
// a few words; empty for none (0). One the program does not expect is said
// as such, with the system's name for it ("(EINVAL)"), never in the
// system's English sentence.
QString CauseOf(int error);

// Makes the dialog's Delete (key and menu) move the chosen entry to the
// trash (ui/qt/file_dialog/trash_move.h) after its question, the dialog's own
// (ui/qt/file_dialog/file_dialog_messages.h); answered either way, nothing is
// chosen then in the list, and the name field holds what it held when
// Delete was pressed, less the entry's name. Call once Qt's own list exists
// (the dialog's DontUseNativeDialog option set).
void DeleteToTrash(QFileDialog& dialog);

}  // namespace ui::qt
