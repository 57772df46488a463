#pragma once
// Where a new top-level window stands: one rule for the main window, the
// pickers, the message boxes and the file dialogs.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui::qt {

// The screen's free area a window of owner goes on: the owner's screen, or
// the primary screen without one.
QRect FreeAreaFor(const QWidget* owner);

// The frame the window manager puts around window: its own once the window
// manager has framed it; before that its owner's, a window of the same kind
// (none without an owner, the frame then being unknown).
QMargins FrameOf(const QWidget& window, const QWidget* owner);

// Where the frame of a new window goes, on the screen: a window of `size`
// (its client area) within `frame` stands centred on its owner's frame (on
// the free area without an owner), then moved as little as needed to stand
// wholly within the free area, as the platform's dialog manager moves a
// dialog into its monitor's work area. Where it does not fit, its frame's
// top-left corner stays on the free area: a window larger than the free
// area keeps its title bar within the mouse's reach, with its top row of
// controls, and runs past the bottom and the right.
QRect PlaceOfWindow(const QSize& size, const QMargins& frame, const QWidget* owner);

// Moves window where PlaceOfWindow puts it for its size and its frame
// (FrameOf): once it has the size it shows with, before it is shown or as
// it is shown (in its showEvent, after Qt's own). A Qt dialog moved so
// before it is shown keeps the place; Qt would otherwise centre it on its
// parent by its own rule as it shows.
void PlaceWindow(QWidget& window, const QWidget* owner);

}  // namespace ui::qt
