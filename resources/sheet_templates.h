#pragma once
// The dialog templates of the character sheet: the main window (102), the
// weapon info panel (129) and the armour info panel (132).
#include "ui/dialog_template.h"

constexpr int kMainDialogTemplateId = 102;
constexpr int kWeaponPanelTemplateId = 129;
constexpr int kArmourPanelTemplateId = 132;

const ui::DialogTemplate& MainDialogTemplate();
const ui::DialogTemplate& WeaponPanelTemplate();
const ui::DialogTemplate& ArmourPanelTemplate();

// Makes the three templates known to the dialog layer by their ids.
void RegisterSheetTemplates();
