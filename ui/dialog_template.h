#pragma once
// Dialog templates as data: what a dialog window and its controls look like
// when the window is created. Sizes and positions are in dialog units, which
// the window converts to pixels with the metrics of the template's font.
#include <string>
#include <vector>

namespace ui {

enum class ControlKind {
  Static,      // text, frame or separator
  Edit,
  PushButton,
  ListBox,
  ComboBox,
  GroupBox,
};

// Control styles; combine with |.
enum ControlStyle : unsigned {
  kReadOnly = 1u << 0,        // edit the user cannot change
  kDisabled = 1u << 1,
  kHidden = 1u << 2,          // created without the visible style
  kAlignLeft = 0,             // text alignment, left is the default
  kAlignRight = 1u << 3,
  kAlignCenter = 1u << 4,
  kStaticEdge = 1u << 5,      // sunken edge around the control
  kBorder = 1u << 6,
  kMultiLine = 1u << 7,
  kAutoVScroll = 1u << 8,
  kVScroll = 1u << 9,
  kDefaultButton = 1u << 10,  // the push button that Enter clicks
  kSorted = 1u << 11,         // list/combo: AddString inserts in order
  kNotify = 1u << 12,         // list box: tells its parent of user selections
  kNoIntegralHeight = 1u << 13,
  kDropDownList = 1u << 14,   // combo: pick only (the default kind of combo)
  kDropDown = 1u << 15,       // combo: editable drop-down with its own edit text
  kBlackFrame = 1u << 16,     // static drawn as a black frame, no text
  kTransparent = 1u << 17,
  kNoTabStop = 1u << 18,      // edits, buttons, lists and combos are tab stops unless this is set
};

struct ControlTemplate {
  ControlKind kind = ControlKind::Static;
  int id = -1;
  std::string text;
  int x = 0;  // dialog units
  int y = 0;
  int width = 0;
  int height = 0;
  unsigned styles = 0;
};

// Dialog window styles; combine with |.
enum DialogStyle : unsigned {
  kVisible = 1u << 0,
  kChild = 1u << 1,        // lives inside its parent's client area
  kPopup = 1u << 2,
  kCaption = 1u << 3,
  kCloseBox = 1u << 4,     // system menu with the close box
  kMinimizeBox = 1u << 5,
  kModalFrame = 1u << 6,
  kAppWindow = 1u << 7,    // own taskbar button
};

struct DialogTemplate {
  int id = 0;
  int x = 0;  // dialog units
  int y = 0;
  int width = 0;
  int height = 0;
  std::string caption;
  std::string fontName;
  int fontPointSize = 9;
  unsigned styles = 0;
  std::vector<ControlTemplate> controls;  // in tab order
};

// Makes a template known by its id (replacing one of the same id).
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
// Null when no template has that id; a window cannot then be created from it.
const DialogTemplate* FindDialogTemplate(int id);
void UnregisterDialogTemplate(int id);

}  // namespace ui
