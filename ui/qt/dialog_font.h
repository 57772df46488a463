#pragma once
// The font of a dialog template on this system, and its dialog base units.
#include <QFont>
#include <string>

#include "ui/backend.h"

namespace ui::qt {

// The template's font by a name this system has, sized as the template's
// point size at 96 dots per inch.
QFont DialogFont(const std::string& fontName, int pointSize);
// Base units by the usual rule: the average width of "A".."Z" and "a".."z"
// (rounded: (total / 26 + 1) / 2) and the font's height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

}  // namespace ui::qt
