#pragma once
// Qt's message box, showing a text as it is and a long name whole, centred
// on the window it belongs to and within the screen; and the rule that
// every message box of the application shows its texts as they are.
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>

class QLabel;

namespace ui::qt {

// Every message box of the application takes its texts as plain text (its
// text and the informative text under it), the program's own and those
// Qt's dialogs show themselves: the file dialog's question before it
// deletes a file names the file, and Qt would read a name such as
// "a<br>b.txt" as markup. A box is made plain as it is shown, and nothing
// else of it changes (its title, icon, buttons and words). Call once the
// application is made (a second call adds nothing); the rule lasts as long
// as the application.
void ShowEveryMessageBoxAsPlainText();

// The box shows its text as plain text: a message names files, and a name
// such as "a<b>x</b>.txt" is that name, not markup (Qt would guess rich
// text from the tags and drop them, and the message's line breaks with
// them).
//
// Qt's box wraps its text only where a line may break, so a long name
// without such a place (a path of 300 letters) would run past the box's
// right edge, cut off. Once Qt has sized the box for the text, a run wider
// than the text's room gets break marks (zero-width spaces) and the box is
// sized again: the name wraps inside it across lines, as the platform's box
// breaks it, and the box keeps Qt's width for wrapped text. A text that
// fits (a Japanese name always does: it may break between any two
// characters) is left as it was. The marks are in what the box shows only
// (text() has them); a copy the user takes from the box drops them, so that
// a pasted name is the name, and so does the name a screen reader reads.
//
// A box taller than the screen would put its text's end and its buttons out
// of reach: it widens until it fits, up to the screen's width; a text that
// does not fit even then scrolls inside a box as large as the screen. Once
// it has its size the box stands where every window of the program stands
// (window_placement.h): centred on its owner, within the owner's screen.
class WholeNameMessageBox : public QMessageBox {
 public:
  // owner: the window the box belongs to; null for none (the box stands
  // centred on the screen).
  explicit WholeNameMessageBox(QWidget* owner);

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* Label() const;
  void DropMarksFromCopy(QClipboard::Mode mode);
  void BreakRunsWiderThan(qreal room);
  void FitScreen();
  void ScrollText();

  QPointer<QWidget> owner_;
  bool grown_ = false;  // past Qt's size, to fit the screen
};

}  // namespace ui::qt
