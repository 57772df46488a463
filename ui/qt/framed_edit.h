#pragma once
// A one-line edit with the platform's thin edge: a 1-pixel line in the
// palette's mid colour around the base, no inner padding, and a pixel
// between the edge and the text. The edit draws its edge itself, so the
// hundreds of figure boxes of a window share Qt's style; a style sheet would
// give each of them a parsed sheet and a style object of its own.
#include <QLineEdit>

namespace ui::qt {

// What a line edit of Qt keeps between its contents and its text, left and
// right (above and below it keeps 1).
constexpr int kLineEditMargin = 2;
// Pixels between the edge and the text on each side.
constexpr int kFramedEditInset = 1;
// The width the edges and insets take from a framed edit, both sides together.
constexpr int kFramedEditMargins = 2 * (1 + kFramedEditInset);

class FramedEdit : public QLineEdit {
 public:
  explicit FramedEdit(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui::qt
