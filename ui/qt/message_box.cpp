#include "ui/qt/message_box.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QWindow>

#include "ui/qt/application_rule.h"
#include "ui/qt/window_placement.h"

namespace ui::qt {
namespace {

// A place where a line may break; it shows as nothing.
constexpr char16_t kBreakMark = u'\u200B';

// The text with a break mark between every two characters of each run that
// has no place to break and is wider than room; every other run as it was.
QString WithBreaksInRunsWiderThan(const QString& text, const QFontMetricsF& metrics, qreal room) {
  QString shown;
  QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, text);
  for (qsizetype start = 0, end = lineBreaks.toNextBoundary(); end != -1;
       start = end, end = lineBreaks.toNextBoundary()) {
    const QString run = text.mid(start, end - start);
    // Spaces and a line's end at the end of a run take no room.
    qsizetype printed = run.size();
    while (printed > 0 && run.at(printed - 1).isSpace()) --printed;
    const QString letters = run.left(printed);
    if (metrics.horizontalAdvance(letters) <= room) {
      shown += run;
      continue;
    }
    // Between whole characters: an accent stays with its letter.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, letters);
    for (qsizetype from = 0, to = characters.toNextBoundary(); to != -1;
         from = to, to = characters.toNextBoundary()) {
      if (from > 0) shown += QChar(kBreakMark);
      shown += letters.mid(from, to - from);
    }
    shown += run.mid(printed);
  }
  return shown;
}

// Sets each message box to plain text as it is shown. A label shows its
// text anew when its format changes; a box already plain is left as it is
// (a WholeNameMessageBox keeps the size it has taken).
class PlainTextMessageBoxes : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr) return false;
    if (box->textFormat() != Qt::PlainText) box->setTextFormat(Qt::PlainText);
    auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (informative != nullptr && informative->textFormat() != Qt::PlainText) {
      informative->setTextFormat(Qt::PlainText);
    }
    return false;
  }
};

}  // namespace

void ShowEveryMessageBoxAsPlainText() {
  KeepApplicationRule<PlainTextMessageBoxes>(QStringLiteral("ui::qt::PlainTextMessageBoxes"));
}

WholeNameMessageBox::WholeNameMessageBox(QWidget* owner) : owner_(owner != nullptr ? owner->window() : nullptr) {
  setTextFormat(Qt::PlainText);
  connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
          [this](QClipboard::Mode mode) { DropMarksFromCopy(mode); });
}

bool WholeNameMessageBox::event(QEvent* event) {
  // Qt would size a grown box back to its own size for the text.
  if (event->type() == QEvent::LayoutRequest && grown_) return QDialog::event(event);
  return QMessageBox::event(event);
}

void WholeNameMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // Qt sizes the box for the text as it is
  // The window manager keeps the box above the window it belongs to.
  if (owner_ != nullptr && windowHandle() != nullptr) windowHandle()->setTransientParent(owner_->windowHandle());
  QLabel* label = Label();
  if (label != nullptr) {
    // A screen reader reads the text as it is, without marks (and without
    // taking an "&" for a shortcut's mark, as it would from the label).
    label->setAccessibleName(QString(text()).remove(QChar(kBreakMark)));
    layout()->activate();
    BreakRunsWiderThan(label->contentsRect().width() - 2 * label->margin());  // and sizes it again
  }
  FitScreen();
  PlaceWindow(*this, owner_);  // once it has its size
}

void WholeNameMessageBox::FitScreen() {
  QLayout* grid = layout();
  QLabel* label = Label();
  if (grid == nullptr || label == nullptr) return;
  const QRect area = FreeAreaFor(owner_);
  const QMargins frame = FrameOf(*this, owner_);
  const int widest = area.width() - frame.left() - frame.right();
  const int tallest = area.height() - frame.top() - frame.bottom();
  const auto heightAt = [grid](int width) { return grid->totalHeightForWidth(width); };
  int width = this->width();  // Qt's, for a text that fits the screen's height
  if (height() > tallest) {
    if (!grid->hasHeightForWidth() || heightAt(widest) > tallest) {
      ScrollText();
      grown_ = true;
      setFixedSize(widest, tallest);
      return;
    }
    // The narrowest box that fits: wrapped text is never taller for more room.
    int tooNarrow = width;
    width = widest;
    while (width - tooNarrow > 1) {
      const int middle = tooNarrow + (width - tooNarrow) / 2;
      (heightAt(middle) <= tallest ? width : tooNarrow) = middle;
    }
  } else if (!label->wordWrap() || !grid->hasHeightForWidth()) {
    return;  // a text on lines of its own, as Qt sized it
  }
  // A window's size may come out a pixel short at a fractional scale: a box
  // exactly as wide as its wrapped text needs (Qt's, or the narrowest that
  // fits) would then wrap a line more than it has room for, and lose its
  // last line. A few pixels to spare.
  constexpr int kSpare = 3;
  width = std::min(widest, width + kSpare);
  grown_ = true;
  setFixedSize(width, std::min(tallest, heightAt(width) + kSpare));
}

// Break marks in every run of the text wider than room; the text keeps the
// marks it has.
void WholeNameMessageBox::BreakRunsWiderThan(qreal room) {
  const QString shown = WithBreaksInRunsWiderThan(text(), QFontMetricsF(Label()->font()), room);
  if (shown != text()) setText(shown);
}

// The text, wrapped at the box's width, scrolls up and down in its place.
void WholeNameMessageBox::ScrollText() {
  QLabel* label = Label();
  auto* grid = qobject_cast<QGridLayout*>(layout());
  const int index = grid != nullptr && label != nullptr ? grid->indexOf(label) : -1;
  if (index < 0) return;
  // The scroll bar takes its width from the text's room: a run that fitted
  // the room may not fit beside it, and would be cut at the right.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  BreakRunsWiderThan(label->contentsRect().width() - 2 * label->margin() - bar);
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(index, &row, &column, &rows, &columns);
  grid->removeWidget(label);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  label->setWordWrap(true);
  scroll->setWidget(label);
  grid->addWidget(scroll, row, column, rows, columns);
}

QLabel* WholeNameMessageBox::Label() const { return findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

// The user may select the box's text and copy it (the keys, the context
// menu, or the selection itself on an X desktop).
void WholeNameMessageBox::DropMarksFromCopy(QClipboard::Mode mode) {
  QLabel* label = Label();
  if (label == nullptr || !label->hasSelectedText()) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  QString copied = clipboard->text(mode);
  if (!copied.contains(QChar(kBreakMark))) return;
  // A selection's lines end in a paragraph separator; a copy's in a newline.
  QString selected = label->selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  copied.remove(QChar(kBreakMark));
  if (selected.remove(QChar(kBreakMark)) == copied) clipboard->setText(copied, mode);
}

}  // namespace ui::qt
