#pragma once
// An edit control member: its text through SetWindowText / GetWindowText.
#include "ui/control_handle.h"

namespace ui {

class Edit : public ControlHandle {};

}  // namespace ui
