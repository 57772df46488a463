#include "ui/qt/japanese_dialogs.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace ui::qt {

const QLocale& Japanese() {
  static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  return japanese;
}

namespace {

// Qt 6 asks for the type column's words for a folder, a drive, a link and
// an unknown entry under a context its Japanese catalogue does not have;
// the catalogue holds them only under the file dialog's context, where
// Qt 5 asked for them. These are the catalogue's own words. And the file
// list's header menu puts "Show " before each column's name, which the
// catalogue makes "表示サイズ"; it reads the column's name alone, ticked
// while the column shows.
class MissingWordsTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    static const struct {
      const char* context;
      const char* source;
      const char* japanese;
    } kWords[] = {
        {"QAbstractFileIconProvider", "Folder", "フォルダ"},
        {"QAbstractFileIconProvider", "Drive", "ドライブ"},
        {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
        {"QAbstractFileIconProvider", "Unknown", "不明"},
        {"QFileDialog", "Show ", ""},
    };
    if (context == nullptr || sourceText == nullptr) return QString();
    for (const auto& word : kWords) {
      if (std::strcmp(context, word.context) == 0 && std::strcmp(sourceText, word.source) == 0) {
        return QString::fromUtf8(word.japanese);  // "" is a word too: empty, not null
      }
    }
    return QString();  // the next catalogue answers
  }
};

}  // namespace

void SpeakJapaneseInQtDialogs() {
  auto* catalogue = new QTranslator(qApp);
  if (catalogue->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(catalogue);
  }
  // Installed last, so asked first; it answers only for the words above.
  QApplication::installTranslator(new MissingWordsTranslator(qApp));
  // Type names of files (from the MIME database) and whatever else Qt
  // writes with the default locale.
  QLocale::setDefault(Japanese());
}

}  // namespace ui::qt
