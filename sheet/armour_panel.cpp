/*
 * Shows one armour selection in a child panel whose edits are bound to its fields by data
 * exchange. It also keeps the selection itself, so GetSelection returns the numbers and not the
 * shown text. Both Show methods first read the controls into the fields, change some fields, then
 * write all of them back, so a field they leave alone keeps what its control showed.
 */
#include "sheet/armour_panel.h"

#include <utility>

#include "resources/sheet_templates.h"
#include "ui/data_exchange.h"
#include "ui/message_map.h"

// The kind is compared as a double: 3 gives "-", 0 gives "通常", and 1 or any other value up to 2
// gives "光".
std::string ArmourMaterialText(double materialKind)
{
    if (materialKind > 2.0)
        return "-";
    if (materialKind == 0.0)
        return "通常";
    return "光";
}

ArmourPanel::ArmourPanel(ui::Dialog* parent) : ui::Dialog(kArmourPanelTemplateId, parent) {}

ArmourPanel::~ArmourPanel() = default;

void ArmourPanel::DoDataExchange(ui::DataExchange& dx)
{
    ui::Dialog::DoDataExchange(dx);
    ui::DDX_Text(dx, 1118, label);
    ui::DDX_Text(dx, 1117, name);
    // The figure edits are ids 1119 to 1131, one for each ArmourFigure in order.
    for (int i = 0; i < kArmourFigureCount; ++i)
        ui::DDX_Text(dx, 1119 + i, figures[i]);
    ui::DDX_Text(dx, 1132, materialText);
}

// The panel handles no message of its own.
const ui::MessageMap& ArmourPanel::GetMessageMap() const
{
    static const ui::MessageMap map(ui::Dialog::GetMessageMap(), {});
    return map;
}

void ArmourPanel::ShowSelection(ArmourSelection s)
{
    selection = s;
    // Read first so the label, which this method does not set, is written back unchanged.
    UpdateData(true);
    name = s.name;
    for (int i = 0; i < kArmourFigureCount; ++i)
        figures[i] = s.figures[i];
    materialText = ArmourMaterialText(s.materialKind);
    UpdateData(false);
}

void ArmourPanel::ShowWithLabel(std::string slotLabel, ArmourSelection s)
{
    UpdateData(true);
    label = std::move(slotLabel);
    UpdateData(false);
    // Only the copy the panel keeps is marked as no piece, at level 0; the name and figures passed
    // in are still shown.
    s.itemIndex = -1.0;
    s.levelIndex = 0.0;
    ShowSelection(s);
}

ArmourSelection ArmourPanel::GetSelection() const
{
    return selection;
}
