#pragma once
// What the user chose in a Qt file dialog (the entry current in its list,
// the entry selected, the name in its field) changes only by the user's
// own hand, never because the folder shown changed.
class QFileDialog;

namespace ui::qt {

// Keeps the dialog's choice while its list follows the folder: when the
// list drops the entry chosen (another program removed it or renamed it
// away, or the dialog's own Delete took it), Qt's views, which keep one
// entry selected, would make the next entry current, select it and write
// its name into the name field, so that Enter would load or replace it and
// Delete would ask about it. Here nothing else becomes selected, the name
// field keeps what it held, and the keyboard's frame (the current entry)
// stands where the entry was: on the entry now in its place, else the one
// before it. Entries added, sorted or renamed elsewhere change nothing the
// user chose. Call once Qt's own list exists (the dialog's
// DontUseNativeDialog option set); a dialog without it is left alone.
void KeepChoiceWhenFolderChanges(QFileDialog& dialog);

}  // namespace ui::qt
