#pragma once
// The window a modal window (a modal dialog, a file dialog, a message box)
// belongs to, and what it does to that window. For the layer's own use.
namespace ui {

class Control;
class Dialog;

// The top-level window a modal window belongs to: its parent's, when it has
// one; otherwise the window the user works in: the main window, or the
// innermost modal dialog running over it. Never `window` itself (a modal
// dialog asking for its own owner), nor a window that does not exist: null
// then.
Dialog* ModalOwnerOf(Dialog* parent, const Dialog* window);

// While a modal window is up, the window it belongs to takes no input
// (disable: it is disabled), and when it has closed, that window is the
// active one again with the focus on the control that had it. Nothing
// happens to an owner that was already disabled (it was not the window the
// user worked in) or that is gone by then.
class ModalOwner {
 public:
  // owner: what ModalOwnerOf gave (null: nothing to do).
  ModalOwner(Dialog* owner, bool disable);
  ModalOwner(const ModalOwner&) = delete;
  ModalOwner& operator=(const ModalOwner&) = delete;
  ~ModalOwner() { Release(); }
  // The modal window has closed (the destructor does it too).
  void Release();

 private:
  Dialog* owner_ = nullptr;  // null when there is nothing to give back
  Control* focus_ = nullptr;
  bool disabled_ = false;
};

}  // namespace ui
