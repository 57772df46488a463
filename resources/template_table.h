#pragma once
// Reading a template table into a ui::DialogTemplate. A table is an .inc
// file of one DIALOG line and one CONTROL (or SEPARATOR) line per control,
// included inside a function that has a ui::DialogTemplate named t:
//
//     ui::DialogTemplate t;
//     #include "resources/templates/weapon_panel_129.inc"
//     return FinishTemplate(t, ui::kChild | ui::kModalFrame);
#include <string>

#include "ui/dialog_template.h"

// A line of one character repeated, as the separators are drawn.
std::string RepeatText(const char* text, int count);

// Gives a template its window styles and the font every template of the
// program uses.
ui::DialogTemplate FinishTemplate(ui::DialogTemplate t, unsigned styles);

#define DIALOG(id_, width_, height_, caption_) \
    t.id = id_;                                \
    t.width = width_;                          \
    t.height = height_;                        \
    t.caption = caption_;
#define CONTROL(kind_, id_, text_, x_, y_, w_, h_, styles_) \
    t.controls.push_back({kind_, id_, text_, x_, y_, w_, h_, styles_});
#define SEPARATOR(kind_, id_, text_, count_, x_, y_, w_, h_, styles_) \
    t.controls.push_back({kind_, id_, RepeatText(text_, count_), x_, y_, w_, h_, styles_});
