#include "sheet/weapon_panel.h"

#include <utility>

#include "resources/sheet_templates.h"
#include "ui/data_exchange.h"
#include "ui/message_map.h"

WeaponPanel::WeaponPanel(ui::Dialog* parent) : ui::Dialog(kWeaponPanelTemplateId, parent) {}

WeaponPanel::~WeaponPanel() = default;

void WeaponPanel::DoDataExchange(ui::DataExchange& dx)
{
    ui::Dialog::DoDataExchange(dx);
    ui::DDX_Text(dx, 1109, label);
    ui::DDX_Text(dx, 1077, name);
    ui::DDX_Text(dx, 1078, attackType);
    ui::DDX_Text(dx, 1079, weaponType);
    ui::DDX_Text(dx, 1110, materialText);
    ui::DDX_Text(dx, 1111, range);
    ui::DDX_Text(dx, 1080, spellPowerAdjustment);
    ui::DDX_Text(dx, 1081, physicalAttack);
    ui::DDX_Text(dx, 1086, physicalBonus);
    ui::DDX_Text(dx, 1082, magicAttack);
    ui::DDX_Text(dx, 1087, magicBonus);
    ui::DDX_Text(dx, 1083, fireAttack);
    ui::DDX_Text(dx, 1088, fireBonus);
    ui::DDX_Text(dx, 1084, lightningAttack);
    ui::DDX_Text(dx, 1089, lightningBonus);
    ui::DDX_Text(dx, 1085, critical);
    for (int a = 0; a < 4; ++a)
        ui::DDX_Text(dx, 1090 + a, gradeLetters[a]);
    ui::DDX_Text(dx, 1094, bleedEffect);
    ui::DDX_Text(dx, 1095, poisonEffect);
    ui::DDX_Text(dx, 1096, whiteEffect);
    ui::DDX_Text(dx, 1097, blackEffect);
    ui::DDX_Text(dx, 1098, physicalCut);
    ui::DDX_Text(dx, 1099, magicCut);
    ui::DDX_Text(dx, 1100, fireCut);
    ui::DDX_Text(dx, 1101, lightningCut);
    ui::DDX_Text(dx, 1102, stability);
    for (int a = 0; a < 4; ++a)
        ui::DDX_Text(dx, 1103 + a, requirements[a]);
    ui::DDX_Text(dx, 1107, durability);
    ui::DDX_Text(dx, 1108, weight);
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
    UpdateData(true);
    name = s.name;
    weaponType = s.weaponType;
    attackType = s.attackType;
    materialText = s.materialText;
    range = s.range;
    spellPowerAdjustment = s.spellPowerAdjustment;
    physicalAttack = s.physicalAttack;
    physicalBonus = s.physicalBonus;
    magicAttack = s.magicAttack;
    magicBonus = s.magicBonus;
    fireAttack = s.fireAttack;
    fireBonus = s.fireBonus;
    lightningAttack = s.lightningAttack;
    lightningBonus = s.lightningBonus;
    critical = s.critical;
    for (int a = 0; a < 4; ++a)
        gradeLetters[a] = s.gradeLetters[a];
    bleedEffect = s.bleedEffect;
    poisonEffect = s.poisonEffect;
    whiteEffect = s.whiteEffect;
    blackEffect = s.blackEffect;
    physicalCut = s.physicalCut;
    magicCut = s.magicCut;
    fireCut = s.fireCut;
    lightningCut = s.lightningCut;
    stability = s.stability;
    for (int a = 0; a < 4; ++a)
        requirements[a] = s.requirements[a];
    durability = s.durability;
    weight = s.weight;
    UpdateData(false);
}

void WeaponPanel::ShowWithLabel(std::string slotLabel, WeaponSelection s)
{
    UpdateData(true);
    label = std::move(slotLabel);
    UpdateData(false);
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
