#pragma once
// What a Qt file dialog of the program says and asks itself: warnings in
// Qt's words where Qt has them, with the dialog's title (Qt's title for its
// Delete on the questions and messages of a delete), above the dialog
// as Qt's own, centred on it, with a name shown as it is (never as markup)
// and whole. Once a warning is answered, and the dialog stays, the focus is
// in the name field with the name selected, so that what the user types
// next replaces it.
#include <QString>

class QFileDialog;

namespace ui::qt {

// Qt's question before a file is replaced, with its buttons (いいえ the
// default); true for はい. name: as the question names the file.
bool AskToReplace(QFileDialog& dialog, const QString& name);

// Qt's words for a file that must exist and does not.
void SayNotFound(QFileDialog& dialog, const QString& name);

// Qt's words for a folder typed that is not there, named as typed.
void SayNoSuchFolder(QFileDialog& dialog, const QString& typed);

// A question before an entry of the list is deleted, under Qt's title for
// its Delete, with its buttons (いいえ the default); true for はい.
bool AskToDelete(QFileDialog& dialog, const QString& question);

// Why an entry of the list was not deleted, under the title of the
// question before a delete (AskToDelete), whether or not one was asked.
void SayNotDeleted(QFileDialog& dialog, const QString& text);

// Typed text that names no one file (ui::NotOneFileMessage).
void SayNotOneFile(QFileDialog& dialog, const QString& typed);

}  // namespace ui::qt
