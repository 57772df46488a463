#pragma once

// Dialog template 133: the armour picker.

#include "ui/dialog_template.h"

inline constexpr int kArmourPickerTemplateId = 133;

const ui::DialogTemplate& ArmourPickerTemplate();

// Makes template 133 known to the dialog layer; running it again is harmless.
void RegisterArmourPickerTemplate();
