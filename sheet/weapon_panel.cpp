/*
 * Binds the slot label and every display field of `shown` to the panel's controls by id, in both
 * directions. ShowSelection reads the controls, replaces `shown`, then writes everything back, so
 * only the label survives from the controls. ShowWithLabel does the same round trip for the label
 * first, then shows the selection with a cleared key.
 */
#include "sheet/weapon_panel.h"

#include <utility>

#include "resources/sheet_templates.h"
#include "ui/data_exchange.h"
#include "ui/message_map.h"

WeaponPanel::WeaponPanel(ui::Dialog* parent) : ui::Dialog(kWeaponPanelTemplateId, parent)
{
    // Until a selection is shown the texts are empty, not "-".
    for (std::string* text : {&shown.name, &shown.weaponType, &shown.attackType,
                              &shown.materialText, &shown.gradeLetters[0], &shown.gradeLetters[1],
                              &shown.gradeLetters[2], &shown.gradeLetters[3]})
        text->clear();
}

WeaponPanel::~WeaponPanel() = default;

void WeaponPanel::DoDataExchange(ui::DataExchange& dx)
{
    ui::Dialog::DoDataExchange(dx);
    ui::DDX_Text(dx, 1109, label);
    ui::DDX_Text(dx, 1077, shown.name);
    ui::DDX_Text(dx, 1078, shown.attackType);
    ui::DDX_Text(dx, 1079, shown.weaponType);
    ui::DDX_Text(dx, 1110, shown.materialText);
    ui::DDX_Text(dx, 1111, shown.range);
    ui::DDX_Text(dx, 1080, shown.spellPowerAdjustment);
    ui::DDX_Text(dx, 1081, shown.physicalAttack);
    ui::DDX_Text(dx, 1086, shown.physicalBonus);
    ui::DDX_Text(dx, 1082, shown.magicAttack);
    ui::DDX_Text(dx, 1087, shown.magicBonus);
    ui::DDX_Text(dx, 1083, shown.fireAttack);
    ui::DDX_Text(dx, 1088, shown.fireBonus);
    ui::DDX_Text(dx, 1084, shown.lightningAttack);
    ui::DDX_Text(dx, 1089, shown.lightningBonus);
    ui::DDX_Text(dx, 1085, shown.critical);
    // Grade letters use four consecutive ids, 1090 for strength to 1093 for faith.
    for (int a = 0; a < 4; ++a)
        ui::DDX_Text(dx, 1090 + a, shown.gradeLetters[a]);
    ui::DDX_Text(dx, 1094, shown.bleedEffect);
    ui::DDX_Text(dx, 1095, shown.poisonEffect);
    ui::DDX_Text(dx, 1096, shown.whiteEffect);
    ui::DDX_Text(dx, 1097, shown.blackEffect);
    ui::DDX_Text(dx, 1098, shown.physicalCut);
    ui::DDX_Text(dx, 1099, shown.magicCut);
    ui::DDX_Text(dx, 1100, shown.fireCut);
    ui::DDX_Text(dx, 1101, shown.lightningCut);
    ui::DDX_Text(dx, 1102, shown.stability);
    // Requirements follow the same order on 1103 to 1106.
    for (int a = 0; a < 4; ++a)
        ui::DDX_Text(dx, 1103 + a, shown.requirements[a]);
    ui::DDX_Text(dx, 1107, shown.durability);
    ui::DDX_Text(dx, 1108, shown.weight);
}

// The panel handles no message of its own.
const ui::MessageMap& WeaponPanel::GetMessageMap() const
{
    static const ui::MessageMap map(ui::Dialog::GetMessageMap(), {});
    return map;
}

void WeaponPanel::ShowSelection(WeaponSelection s)
{
    selection = s;
    // Reading first pulls the label control's text into `label`, so the write below does not put
    // back a stale label.
    UpdateData(true);
    // The key comes along with the copy, but no control is bound to it.
    shown = s;
    UpdateData(false);
}

void WeaponPanel::ShowWithLabel(std::string slotLabel, WeaponSelection s)
{
    UpdateData(true);
    label = std::move(slotLabel);
    UpdateData(false);
    // Only this copy loses its key; the caller's selection is untouched, as it arrived by value.
    s.categoryIndex = -1;
    s.weaponIndex = -1;
    s.pathIndex = -1;
    s.levelIndex = -1;
    ShowSelection(s);
}

WeaponSelection WeaponPanel::GetSelection() const
{
    return selection;
}
