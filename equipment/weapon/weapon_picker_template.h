#pragma once

// Dialog template 130, the weapon picker's window.

inline constexpr int kWeaponPickerTemplateId = 130;

// Makes template 130 known to the dialog layer; run before the first
// picker's window is created.
void RegisterWeaponPickerTemplate();
