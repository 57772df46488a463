#pragma once
// Qt's own dialogs for the program (file dialogs, the buttons of its
// questions) in Japanese, whatever the user's locale.
class QFileDialog;

namespace ui::qt {

// Loads Qt's Japanese catalogue with the few words it lacks and makes
// Japanese Qt's default locale. The program's own figures never pass through
// a Qt locale (the data exchange writes them in the C locale), so they stay
// as they are.
void SpeakJapaneseInQtDialogs();

// The file list of a dialog Qt draws: sizes and dates in Japanese, as its
// other texts, and its size, type and date columns wide enough for them.
void ShowFileListInJapanese(QFileDialog& dialog);

}  // namespace ui::qt
