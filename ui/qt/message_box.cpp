#include "ui/qt/message_box.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QTextBoundaryFinder>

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

}  // namespace

WholeNameMessageBox::WholeNameMessageBox() {
  connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
          [this](QClipboard::Mode mode) { DropMarksFromCopy(mode); });
}

void WholeNameMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // Qt sizes the box for the text as it is
  QLabel* label = Label();
  if (label == nullptr) return;
  layout()->activate();
  const qreal room = label->contentsRect().width() - 2 * label->margin();
  const QString shown = WithBreaksInRunsWiderThan(text(), QFontMetricsF(label->font()), room);
  if (shown != text()) setText(shown);  // and sizes it again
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
