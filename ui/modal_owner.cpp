#include "ui/modal_owner.h"

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/dialog.h"

namespace ui {

Dialog* ModalOwnerOf(Dialog* parent, const Dialog* window) {
  Dialog* owner = parent != nullptr ? parent->TopLevel() : GetMainWindow();
  if (parent == nullptr) {
    // Down through the modal dialogs running over the main window, each
    // owned by the one below; a dialog asking for its own owner stops
    // above itself.
    while (owner != nullptr) {
      Dialog* above = nullptr;
      for (Dialog* owned : owner->Children()) {
        if (owned != window && !owned->IsChild() && owned->IsModal() && !owned->IsModalLoopEnded())
          above = owned;
      }
      if (above == nullptr) break;
      owner = above;
    }
  }
  if (owner == window || owner == nullptr || !owner->HasWindow()) return nullptr;
  return owner;
}

ModalOwner::ModalOwner(Dialog* owner, bool disable) {
  if (owner == nullptr || !owner->HasWindow() || !owner->IsWindowEnabled()) return;
  owner_ = owner;
  focus_ = owner->focus_;
  disabled_ = disable;
  if (disable) owner->EnableWindow(false);
}

void ModalOwner::Release() {
  Dialog* owner = owner_;
  owner_ = nullptr;
  if (owner == nullptr || !owner->HasWindow()) return;
  if (disabled_) owner->EnableWindow(true);
  // Code run meanwhile may have moved the focus, or destroyed the panel
  // whose control had it: a control that is gone gets nothing.
  if (owner->Holds(focus_)) owner->SetFocus(focus_);
  CurrentBackend().Reactivate(*owner);
}

}  // namespace ui
