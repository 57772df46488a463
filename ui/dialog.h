#pragma once
// A dialog built from a template. The object is constructed without a
// window; DoModal or Create make the window and its controls, and the
// window lives until DestroyWindow (DoModal destroys it before returning).
//
// Life cycle of the window:
//  1. creation: controls from the template, then OnInitDialog (the base
//     version writes the members into the controls with UpdateData(false));
//     a true result puts the focus on the first tab-stop control of a
//     top-level dialog (a child panel never takes the focus of its own
//     accord);
//  2. shown: always for DoModal, by Create only if the template is visible;
//  3. destruction: WM_DESTROY reaches the message map (OnDestroy), then any
//     child dialogs left are destroyed, then the controls go away.
// DoModal disables the owner (GetOwner) while it runs and enables it again before the window is destroyed; the
// focus then goes back to the owner's control that had it.
//
// Keyboard focus: one per top-level window. The controls of its child
// panels share it: GetFocus and SetFocus of a child panel are those of its
// top-level dialog.
#include <memory>
#include <string>
#include <vector>

#include "ui/constants.h"
#include "ui/control.h"
#include "ui/icon.h"
#include "ui/window.h"

namespace ui {

class DataExchange;
enum class FocusMove;  // backend.h
struct MessageMap;

class Dialog : public Window {
 public:
  // templateId: the template DoModal uses. parent: the owner of a modal run
  // (null: the application's main window).
  explicit Dialog(int templateId = 0, Dialog* parent = nullptr);
  ~Dialog() override;

  // Creates the window, runs it modally until EndDialog, destroys it and
  // returns the id EndDialog gave; -1 when the window cannot be created.
  int DoModal();
  // Creates the window modeless under parent: inside its client area if the
  // template is a child, otherwise as a window owned by it. False when the
  // window cannot be created (or already exists).
  bool Create(int templateId, Dialog* parent = nullptr);
  // Ends a modal run with result; hides a modeless dialog.
  void EndDialog(int result);
  // Destroys the window (OnDestroy runs); false when there is none.
  bool DestroyWindow();
  bool HasWindow() const override { return hasWindow_; }

  // Reads the controls into the members (true) or writes the members into
  // the controls (false) by running DoDataExchange; false when a value
  // cannot be converted (the user has been told in a message box).
  bool UpdateData(bool saveAndValidate = true);

  // The control with that id in this dialog (not in child dialogs); null
  // when there is none or no window.
  Control* GetDlgItem(int id) const;
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  // Dialogs made with this one as parent (child panels, and windows it
  // owns, a running modal dialog included) whose windows exist, in creation
  // order.
  const std::vector<Dialog*>& Children() const { return children_; }
  // The first child dialog made from templateId, or null.
  Dialog* FindChild(int templateId) const;
  int TemplateId() const { return templateId_; }
  bool IsModal() const { return modal_; }
  // A modal run was ended by EndDialog (or the window destroyed).
  bool IsModalLoopEnded() const { return modalEnded_; }
  bool IsChild() const;
  // The top-level window a modal run disables: the parent's, else the
  // window the user works in (the main window, or the innermost modal
  // dialog running over it), never the dialog itself; null if none.
  Dialog* GetOwner() const { return Owner(); }

  // The control with the keyboard focus in this dialog's top-level window
  // (a control of a child panel included); null when none has it.
  Control* GetFocus() const;
  // Moves the focus of the top-level window to control (null: none).
  void SetFocus(Control* control);

  // Client area in its own coordinates (left and top 0).
  void GetClientRect(Rect* rect) const;
  Rect GetClientRect() const;
  // Converts screen coordinates into this window's client coordinates.
  void ScreenToClient(Rect* rect) const;
  void ScreenToClient(Point* point) const;
  void ClientToScreen(Rect* rect) const;
  // Screen position of the client area's top-left corner.
  Point ClientOrigin() const;

  // Window icon (big: the caption and task switcher; small: the caption).
  void SetIcon(Icon icon, bool big);
  Icon GetIcon(bool big) const { return big ? bigIcon_ : smallIcon_; }
  // Minimised.
  bool IsIconic() const;
  // The platform's own painting of the client area (what a WM_PAINT handler
  // falls back to).
  void Default() {}

  // Dialog units of this dialog's font to pixels.
  Rect MapDialogRect(int x, int y, int width, int height) const;
  // Pixels laid out for a font whose base units were layoutBaseX by
  // layoutBaseY: a larger dialog font grows them alike, so that what they
  // frame still fits; they never shrink.
  Rect ScaleFixedPixels(const Rect& pixels, int layoutBaseX, int layoutBaseY) const;
  const std::string& Caption() const { return text_; }

  // Message handling, as the platform calls it (user input, painting).
  // A notification from a control reaches only its own dialog's map.
  // Returns whether a handler ran.
  bool OnCommand(int notification, int controlId);
  bool SendMessage(int message);
  // WM_QUERYDRAGICON: the map's answer, or the big icon.
  Icon QueryDragIcon();

  // For backends: where a top-level window's frame lies on the screen.
  void SetFramePlacement(const Rect& screenRect);

  // Defaults a dialog may override.
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // WM_CLOSE: the IDCANCEL command, as Esc sends it. A dialog that must not
  // end on Esc overrides OnCancel and maps WM_CLOSE to a handler of its own.
  void OnClose();
  // Handler of WM_DESTROY in a derived map should call this first.
  void OnDestroy() {}
  virtual void DoDataExchange(DataExchange& dx);
  // Each class's table chains to its base class's: see message_map.h.
  virtual const MessageMap& GetMessageMap() const;

 protected:
  void Changed() override;

 private:
  bool CreateWindowFor(int templateId, Dialog* parent, bool modal);
  void DestroyWindowNow(bool dispatchDestroy);
  Dialog* Owner() const;
  void FocusFirstTabStop();
  void MoveFocus(Control* control, FocusMove move);
  // The top-level dialog this one lies in (itself when it is one).
  Dialog* TopLevel();
  const Dialog* TopLevel() const;
  // Whether control is one of this dialog's or of its child panels'.
  bool Holds(const Control* control) const;

  friend class ModalOwner;
  friend Dialog* ModalOwnerOf(Dialog* parent, const Dialog* window);

  int templateId_;
  Dialog* ownerParent_;
  Dialog* registeredWith_ = nullptr;  // the dialog whose Children() list holds this
  bool hasWindow_ = false;
  bool destroying_ = false;  // WM_DESTROY is running
  bool modal_ = false;
  bool modalEnded_ = false;
  int result_ = -1;
  bool child_ = false;
  int baseUnitX_ = 0;
  int baseUnitY_ = 0;
  Rect clientSize_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<Dialog*> children_;
  Control* focus_ = nullptr;
  Icon bigIcon_;
  Icon smallIcon_;
};

}  // namespace ui
