#pragma once
// Qt's own dialogs for the program (file dialogs, the buttons of its
// questions) in Japanese, whatever the user's locale.
class QLocale;

namespace ui::qt {

// Loads Qt's Japanese catalogue with the few words it lacks and makes
// Japanese Qt's default locale. The program's own figures never pass through
// a Qt locale (the data exchange writes them in the C locale), so they stay
// as they are.
void SpeakJapaneseInQtDialogs();

// Japanese as written in Japan: the locale Qt's dialogs speak.
const QLocale& Japanese();

}  // namespace ui::qt
