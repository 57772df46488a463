/*
 * Maps a dialog template's font name to an installed family where one is listed, sizes it in
 * pixels at 96 dots per inch, and measures the font's dialog base units from its metrics.
 */
#include "ui/qt/dialog_font.h"

#include <QFontMetrics>
#include <map>

namespace ui::qt {
namespace {

// Template fonts and the installed font that stands in for each.
const std::map<std::string, QString>& FontSubstitutes() {
  static const std::map<std::string, QString> substitutes{
      {"ＭＳ Ｐゴシック", QStringLiteral("IPAPGothic")},
      {"ＭＳ ゴシック", QStringLiteral("IPAGothic")},
  };
  return substitutes;
}

}  // namespace

QFont DialogFont(const std::string& fontName, int pointSize) {
  auto it = FontSubstitutes().find(fontName);
  QString family = it != FontSubstitutes().end() ? it->second : QString::fromStdString(fontName);
  QFont font(family);
  // Point size to pixels, rounded to the nearest: 8 points gives (768 + 36) / 72 = 11 pixels, for
  // 10.67.
  font.setPixelSize((pointSize * 96 + 36) / 72);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  QFontMetrics metrics(font);
  int total = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The total covers 52 letters, so total / 26 is twice the average; adding 1 before halving
  // rounds it: a total of 364 gives (14 + 1) / 2 = 7.
  return DialogBaseUnits{(total / 26 + 1) / 2, metrics.height()};
}

}  // namespace ui::qt
