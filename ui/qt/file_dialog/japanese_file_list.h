#pragma once
// The file list of a Qt file dialog in Japanese: Qt writes its sizes and
// dates in the system's locale, whatever the default locale is, and sizes
// its columns for English samples.
class QFileDialog;

namespace ui::qt {

// The file list of a dialog Qt draws: sizes and dates in Japanese, as its
// other texts, and its size, type and date columns wide enough for them.
// Set once Qt's own list exists and before the event loop first runs.
void ShowFileListInJapanese(QFileDialog& dialog);

}  // namespace ui::qt
