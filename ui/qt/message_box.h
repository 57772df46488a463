#pragma once
// Qt's message box, showing a long name whole.
#include <QClipboard>
#include <QMessageBox>

class QLabel;

namespace ui::qt {

// Qt's box wraps its text only where a line may break, so a long name
// without such a place (a path of 300 letters) would run past the box's
// right edge, cut off. Once Qt has sized the box for the text, a run wider
// than the text's room gets break marks (zero-width spaces) and the box is
// sized again: the name wraps inside it across lines, as the platform's box
// breaks it, and the box keeps Qt's width for wrapped text. A text that
// fits (a Japanese name always does: it may break between any two
// characters) is left as it was. The marks are in what the box shows only
// (text() has them); a copy the user takes from the box drops them, so that
// a pasted name is the name.
class WholeNameMessageBox : public QMessageBox {
 public:
  WholeNameMessageBox();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* Label() const;
  void DropMarksFromCopy(QClipboard::Mode mode);
};

}  // namespace ui::qt
