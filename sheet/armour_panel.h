#pragma once
// A read-only child window that shows one armour selection under a slot
// label and keeps a copy of it, positions included; GetSelection hands the
// exact numbers back, not the shown text.
#include <string>

#include "sheet/armour_selection.h"
#include "ui/dialog.h"

// The text of the material edit for an armour material kind: above 2 "-",
// exactly 0 "通常", anything else "光".
std::string ArmourMaterialText(double materialKind);

class ArmourPanel : public ui::Dialog {
public:
    explicit ArmourPanel(ui::Dialog* parent);
    ~ArmourPanel() override;

    // Keeps the selection and shows its name, figures and material; the
    // label stays.
    void ShowSelection(ArmourSelection selection);
    // Sets the slot label, then shows the selection as an empty slot: the
    // copy the panel keeps has item -1 and level 0.
    void ShowWithLabel(std::string label, ArmourSelection selection);
    ArmourSelection GetSelection() const;

    void DoDataExchange(ui::DataExchange& dx) override;
    const ui::MessageMap& GetMessageMap() const override;

    std::string label;
    std::string name;
    double figures[kArmourFigureCount] = {};
    std::string materialText;

    ArmourSelection selection;
};
