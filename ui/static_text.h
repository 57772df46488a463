#pragma once
// A static text or frame member.
#include "ui/control_handle.h"

namespace ui {

class StaticText : public ControlHandle {};

}  // namespace ui
