#pragma once
// A push button member.
#include "ui/control_handle.h"

namespace ui {

class Button : public ControlHandle {};

}  // namespace ui
