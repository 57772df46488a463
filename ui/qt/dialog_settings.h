#pragma once
// The settings the file dialogs keep from one run to the next, and the
// check every settings file passes before anything opens it. They lie in a
// folder of the program's own under XDG_CONFIG_HOME (~/.config without
// it), build-planner/: the program's own build-planner.conf (the folder of
// the last file chosen, ui/qt/last_file_folder.h), and Qt's file dialog's
// QtProject.conf (its sidebar, history, view and column widths), which Qt
// would otherwise keep in the one file every Qt program of the user shares
// and rewrites.
//
// A settings file is read or written only while it is one the program
// could have written: none there yet, or a regular file, not a link, of a
// settings file's size; so is the lock file Qt makes beside it as it
// writes. Anything else (a FIFO, whose open waits for a writer that may
// never come; a device; a folder; a link, which Qt would write through by
// replacing what it leads to; a file far larger than any settings) is
// neither opened nor written, and the dialog works without it, in silence.
#include <QString>

class QDialog;

namespace ui::qt {

// The folder the program keeps its settings in, and the two files there;
// empty when there is no configuration folder to be had.
QString SettingsFolder();
QString ProgramSettingsFile();
QString QtFileDialogSettingsFile();

// Whether the settings file at path, and its lock file, may be opened (see
// above). Reads no file.
bool SettingsFileUsable(const QString& path);

// Gives Qt's file dialog its settings; called before each dialog is made,
// as the dialog reads them then (it writes them as it goes). Qt's dialog
// takes them from the program's own folder, never from the shared file,
// when that file passes the check and what must be set aside in it can be;
// else from a place that holds no file and where none can be made. What
// the dialog would read there is made safe first: a place in the sidebar
// or in the history that is not a folder now (a file, one gone) is set
// aside, as Qt drops such places when it saves, and the folder Qt's dialog
// goes to first as it is made is startFolder, the one it opens in; for Qt
// looks at what is in each, with its own icon provider, before the
// program's is in place, and would open a file named there.
void UseQtFileDialogSettings(const QString& startFolder);

// Checks Qt's settings file again once dialog has closed, before Qt writes
// to it as the dialog goes: one that has become unusable meanwhile is left
// as it is.
void CheckQtFileDialogSettingsWhenClosed(QDialog& dialog);

}  // namespace ui::qt
