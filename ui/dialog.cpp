/*
 * Implements the dialog window's life cycle on top of a backend: CreateWindowFor builds
 * pixel-sized controls from a registered template, asks the backend for a window, then runs
 * OnInitDialog, while DestroyWindowNow dispatches WM_DESTROY, destroys registered children and
 * unhooks from the parent's list. DoModal wraps creation in a backend modal loop that EndDialog or
 * destruction stops. Focus is stored only in the top-level dialog, which child panels reach
 * through TopLevel. Commands and messages are looked up in the class's message map.
 */
#include "ui/dialog.h"

#include <algorithm>
#include <cmath>

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/data_exchange.h"
#include "ui/message_map.h"
#include "ui/modal_owner.h"

namespace ui {
namespace {

// n * numerator / denominator rounded to the nearest integer, halves away from zero.
int MulDiv(int n, int numerator, int denominator) {
  // The product is taken in 64 bits so large values times base units do not overflow int. Example:
  // MulDiv(7, 6, 4) is (42 + 2) / 4 = 11, and MulDiv(-7, 6, 4) is (-42 - 2) / 4 = -11, since
  // division truncates toward zero.
  long long product = static_cast<long long>(n) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace

Dialog::Dialog(int templateId, Dialog* parent) : templateId_(templateId), ownerParent_(parent) {}

Dialog::~Dialog() {
  // Derived parts are gone: only this class's map sees the WM_DESTROY.
  if (hasWindow_) DestroyWindowNow(true);
  if (GetMainWindow() == this) SetMainWindow(nullptr);
}

Dialog* Dialog::Owner() const { return ModalOwnerOf(ownerParent_, this); }

bool Dialog::IsChild() const { return hasWindow_ && child_; }

int Dialog::DoModal() {
  // A dialog whose window already exists cannot run modally; -1 is the same answer as a failed
  // creation.
  if (hasWindow_) return -1;
  Dialog* owner = Owner();
  ModalOwner ownerWhileRunning(owner, true);
  result_ = -1;
  if (!CreateWindowFor(templateId_, owner, true)) return -1;
  // OnInitDialog may already have called EndDialog or destroyed the window; the loop is then
  // skipped and result_ holds what EndDialog gave.
  if (hasWindow_ && !modalEnded_) {
    ShowWindow(SW_SHOW);
    CurrentBackend().RunModalLoop(*this);
  }
  int result = result_;
  // Hidden and released before destruction, so the owner is enabled again while this window still
  // exists.
  if (hasWindow_) ShowWindow(SW_HIDE);
  ownerWhileRunning.Release();
  if (hasWindow_) DestroyWindowNow(true);
  modal_ = false;
  return result;
}

bool Dialog::Create(int templateId, Dialog* parent) {
  if (hasWindow_) return false;
  if (parent != nullptr && !parent->HasWindow()) return false;
  return CreateWindowFor(templateId, parent, false);
}

bool Dialog::CreateWindowFor(int templateId, Dialog* parent, bool modal) {
  const DialogTemplate* dialogTemplate = FindDialogTemplate(templateId);
  if (dialogTemplate == nullptr) return false;
  templateId_ = templateId;
  Backend& backend = CurrentBackend();
  DialogBaseUnits units = backend.BaseUnits(dialogTemplate->fontName, dialogTemplate->fontPointSize);
  baseUnitX_ = units.x;
  baseUnitY_ = units.y;

  // Only a modeless dialog with a parent and the child style becomes a panel; a modal run of a
  // child template still gets a top-level window.
  child_ = !modal && parent != nullptr && (dialogTemplate->styles & kChild) != 0;
  parent_ = child_ ? parent : nullptr;
  Rect rect = MapDialogRect(dialogTemplate->x, dialogTemplate->y, dialogTemplate->width,
                            dialogTemplate->height);
  clientSize_ = Rect{0, 0, rect.Width(), rect.Height()};
  placement_ = rect;  // a top-level window's backend moves it onto the screen
  text_ = dialogTemplate->caption;
  visible_ = false;
  enabled_ = true;
  focus_ = nullptr;
  controls_.clear();
  for (const ControlTemplate& control : dialogTemplate->controls) {
    controls_.push_back(std::make_unique<Control>(
        *this, control, MapDialogRect(control.x, control.y, control.width, control.height)));
  }
  modal_ = modal;
  modalEnded_ = false;
  // On backend failure the controls and parent link are dropped again, and hasWindow_ stays false
  // so later calls treat the dialog as windowless.
  if (!backend.CreateWindow(*this)) {
    controls_.clear();
    parent_ = nullptr;
    modal_ = false;
    return false;
  }
  hasWindow_ = true;
  if (parent != nullptr) {
    // Panels and owned windows alike are listed, so destroying the parent takes them with it.
    parent->children_.push_back(this);
    registeredWith_ = parent;
  }

  bool focusFirst = OnInitDialog();
  // OnInitDialog may have destroyed the window, in which case creation reports failure.
  if (!hasWindow_) return false;
  // A panel shares its top-level window's focus and never takes it.
  if (focusFirst && !child_ && focus_ == nullptr) FocusFirstTabStop();
  if (!modal && (dialogTemplate->styles & kVisible) != 0) ShowWindow(SW_SHOW);
  return true;
}

void Dialog::EndDialog(int result) {
  result_ = result;
  if (!hasWindow_) return;
  if (modal_) {
    // EndDialog called twice, or after destruction already ended the loop, asks the backend to end
    // it only once.
    if (!modalEnded_) {
      modalEnded_ = true;
      CurrentBackend().EndModalLoop(*this);
    }
  } else {
    ShowWindow(SW_HIDE);
  }
}

bool Dialog::DestroyWindow() {
  if (!hasWindow_ || destroying_) return false;
  DestroyWindowNow(true);
  return true;
}

void Dialog::DestroyWindowNow(bool dispatchDestroy) {
  // Guards against re-entry when a WM_DESTROY handler calls DestroyWindow.
  if (destroying_) return;
  destroying_ = true;
  if (dispatchDestroy) SendMessage(WM_DESTROY);
  // Child and owned windows left over go with their parent.
  while (!children_.empty()) children_.front()->DestroyWindowNow(true);
  // A panel's control that had its window's focus goes: none has it now.
  if (child_ && Holds(TopLevel()->focus_)) TopLevel()->focus_ = nullptr;
  if (modal_ && !modalEnded_) {
    modalEnded_ = true;
    CurrentBackend().EndModalLoop(*this);
  }
  CurrentBackend().DestroyWindow(*this);
  hasWindow_ = false;
  visible_ = false;
  focus_ = nullptr;
  controls_.clear();
  if (registeredWith_ != nullptr) {
    auto& siblings = registeredWith_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    registeredWith_ = nullptr;
  }
  parent_ = nullptr;
  child_ = false;
  peer = nullptr;
  destroying_ = false;
}

bool Dialog::UpdateData(bool saveAndValidate) {
  if (!hasWindow_) return false;
  DataExchange dx(*this, saveAndValidate);
  // DataExchange records the first failure, and every later binding then skips its control.
  DoDataExchange(dx);
  return !dx.Failed();
}

Control* Dialog::GetDlgItem(int id) const {
  for (const auto& control : controls_) {
    if (control->GetDlgCtrlID() == id) return control.get();
  }
  return nullptr;
}

Dialog* Dialog::FindChild(int templateId) const {
  for (Dialog* child : children_) {
    if (child->TemplateId() == templateId) return child;
  }
  return nullptr;
}

Dialog* Dialog::TopLevel() {
  Dialog* dialog = this;
  while (dialog->child_ && dialog->parent_ != nullptr) dialog = dialog->parent_;
  return dialog;
}

const Dialog* Dialog::TopLevel() const { return const_cast<Dialog*>(this)->TopLevel(); }

bool Dialog::Holds(const Control* control) const {
  if (control == nullptr) return false;
  for (const auto& own : controls_) {
    if (own.get() == control) return true;
  }
  for (const Dialog* child : children_) {
    if (child->child_ && child->Holds(control)) return true;
  }
  return false;
}

Control* Dialog::GetFocus() const { return TopLevel()->focus_; }

void Dialog::SetFocus(Control* control) { MoveFocus(control, FocusMove::kByProgram); }

void Dialog::MoveFocus(Control* control, FocusMove move) {
  Dialog* top = TopLevel();
  if (!top->hasWindow_ || control == top->focus_) return;
  top->focus_ = control;
  CurrentBackend().FocusChanged(*top, move);
}

void Dialog::FocusFirstTabStop() {
  for (const auto& control : controls_) {
    if (control->IsTabStop() && control->IsVisibleFlag() && control->IsWindowEnabled()) {
      MoveFocus(control.get(), FocusMove::kByDialog);
      return;
    }
  }
}

void Dialog::GetClientRect(Rect* rect) const { *rect = GetClientRect(); }

Rect Dialog::GetClientRect() const {
  // A panel's client area is its placement within the parent, moved to the origin; a top-level
  // window keeps the size taken from its template.
  if (child_) return Rect{0, 0, placement_.Width(), placement_.Height()};
  return clientSize_;
}

Point Dialog::ClientOrigin() const {
  if (!hasWindow_) return Point{};
  if (child_) {
    // Recurses up through parent panels, adding each placement, until a top-level window asks the
    // backend.
    Point origin = parent_->ClientOrigin();
    return Point{origin.x + placement_.left, origin.y + placement_.top};
  }
  return CurrentBackend().ClientOrigin(*this);
}

void Dialog::ScreenToClient(Rect* rect) const {
  Point origin = ClientOrigin();
  rect->Offset(-origin.x, -origin.y);
}

void Dialog::ScreenToClient(Point* point) const {
  Point origin = ClientOrigin();
  point->x -= origin.x;
  point->y -= origin.y;
}

void Dialog::ClientToScreen(Rect* rect) const {
  Point origin = ClientOrigin();
  rect->Offset(origin.x, origin.y);
}

void Dialog::SetIcon(Icon icon, bool big) {
  (big ? bigIcon_ : smallIcon_) = icon;
  Changed();
}

bool Dialog::IsIconic() const {
  if (!hasWindow_ || child_) return false;
  return CurrentBackend().IsIconic(*this);
}

Rect Dialog::MapDialogRect(int x, int y, int width, int height) const {
  int left = MulDiv(x, baseUnitX_, 4);
  int top = MulDiv(y, baseUnitY_, 8);
  // Horizontal dialog units are quarters of the base width, vertical ones eighths of the base
  // height. Example: with base units 6 by 13, x = 10 and width = 50 give left (60 + 2) / 4 = 15
  // and right 15 + 75 = 90.
  return Rect{left, top, left + MulDiv(width, baseUnitX_, 4), top + MulDiv(height, baseUnitY_, 8)};
}

Rect Dialog::ScaleFixedPixels(const Rect& pixels, int layoutBaseX, int layoutBaseY) const {
  auto grow = [](int v, int base, int layoutBase) {
    // A base at or below the layout's leaves the value unchanged, so pixels only grow: base 8 over
    // layout base 6 turns 30 into (240 + 3) / 6 = 40.
    return base <= layoutBase ? v : MulDiv(v, base, layoutBase);
  };
  return Rect{grow(pixels.left, baseUnitX_, layoutBaseX), grow(pixels.top, baseUnitY_, layoutBaseY),
              grow(pixels.right, baseUnitX_, layoutBaseX), grow(pixels.bottom, baseUnitY_, layoutBaseY)};
}

void Dialog::SetFramePlacement(const Rect& screenRect) { placement_ = screenRect; }

bool Dialog::OnCommand(int notification, int controlId) {
  const MessageMapEntry* entry = GetMessageMap().Find(WM_COMMAND, notification, controlId);
  if (entry == nullptr || !entry->handler) return false;
  entry->handler(*this);
  return true;
}

bool Dialog::SendMessage(int message) {
  const MessageMapEntry* entry = GetMessageMap().Find(message);
  if (entry == nullptr || !entry->handler) return false;
  entry->handler(*this);
  return true;
}

Icon Dialog::QueryDragIcon() {
  const MessageMapEntry* entry = GetMessageMap().Find(WM_QUERYDRAGICON);
  if (entry == nullptr || !entry->iconHandler) return bigIcon_;
  return entry->iconHandler(*this);
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::OnOK() {
  // A failed read keeps the dialog open, with the focus on the control whose text did not convert.
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

// Goes through the map's IDCANCEL entry, so a derived class that remaps IDCANCEL also changes what
// closing does.
void Dialog::OnClose() { OnCommand(BN_CLICKED, IDCANCEL); }

void Dialog::DoDataExchange(DataExchange& /*dx*/) {}

const MessageMap& Dialog::GetMessageMap() const {
  static const MessageMap map({
      MapClicked(IDOK, &Dialog::OnOK),
      MapClicked(IDCANCEL, &Dialog::OnCancel),
      MapMessage(WM_CLOSE, &Dialog::OnClose),
  });
  return map;
}

void Dialog::Changed() {
  if (hasWindow_) CurrentBackend().WindowChanged(*this);
}

}  // namespace ui
