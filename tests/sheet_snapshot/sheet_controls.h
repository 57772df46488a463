#pragma once
// What the main window and its eight info panels show, control by control:
// one line "WINDOW<TAB>CONTROL_ID<TAB>TEXT" each, WINDOW being main,
// weapon0..weapon3 or armour0..armour3 (slot order), sorted by window name
// and then by id (labels without an id keep their template order). In TEXT
// a backslash, tab, CR and LF are written as \\, \t, \r and \n.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "sheet/main_dialog.h"
#include "ui/control.h"

namespace sheet_snapshot {

struct ControlLine {
  std::string window;
  int id = 0;
  std::string text;
};

inline std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

inline std::vector<ControlLine> SheetControlLines(const MainDialog& sheet) {
  std::vector<ControlLine> lines;
  auto collect = [&lines](const std::string& window, const ui::Dialog& dialog) {
    for (const auto& control : dialog.Controls()) {
      lines.push_back({window, control->GetDlgCtrlID(), control->GetWindowText()});
    }
  };
  collect("main", sheet);
  for (int slot = 0; slot < kWeaponSlotCount; ++slot) {
    if (sheet.weaponPanels[slot]) collect("weapon" + std::to_string(slot), *sheet.weaponPanels[slot]);
  }
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    if (sheet.armourPanels[slot]) collect("armour" + std::to_string(slot), *sheet.armourPanels[slot]);
  }
  std::stable_sort(lines.begin(), lines.end(), [](const ControlLine& a, const ControlLine& b) {
    return std::tie(a.window, a.id) < std::tie(b.window, b.id);
  });
  return lines;
}

inline std::string SheetSnapshot(const MainDialog& sheet) {
  std::string out;
  for (const ControlLine& line : SheetControlLines(sheet)) {
    out += line.window + '\t' + std::to_string(line.id) + '\t' + Escaped(line.text) + '\n';
  }
  return out;
}

}  // namespace sheet_snapshot
