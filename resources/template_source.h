#pragma once
// The shape of a dialog template data file (*.inc): one DIALOG line, then a
// CONTROL line for each control in template (tab) order. Include the data
// file where a ui::DialogTemplate named t is in scope, with the control
// kinds and style sets its lines name:
//     ui::DialogTemplate t;
//     #include "equipment/weapon/weapon_picker_130.inc"
#include "ui/dialog_template.h"

// DIALOG(id, width, height, caption): the dialog; sizes in dialog units.
#define DIALOG(id_, width_, height_, caption_) \
  t.id = id_;                                  \
  t.width = width_;                            \
  t.height = height_;                          \
  t.caption = caption_;

// CONTROL(kind, id, text, x, y, width, height, styles): one control.
#define CONTROL(kind_, id_, text_, x_, y_, w_, h_, styles_) \
  t.controls.push_back({kind_, id_, text_, x_, y_, w_, h_, styles_});
