#pragma once
// A read-only child window that shows one weapon selection under a slot
// label and keeps a copy of it. The copy, not the controls, is the panel's
// value: GetSelection hands it back exactly as it was given.
#include <string>

#include "sheet/weapon_selection.h"
#include "ui/dialog.h"

class WeaponPanel : public ui::Dialog {
public:
    explicit WeaponPanel(ui::Dialog* parent);
    ~WeaponPanel() override;

    // Keeps the selection and shows it.
    void ShowSelection(WeaponSelection selection);
    // Sets the slot label, then shows the selection as an empty slot: the
    // copy the panel keeps has the weapon key (-1, -1, -1, -1).
    void ShowWithLabel(std::string label, WeaponSelection selection);
    WeaponSelection GetSelection() const;

    void DoDataExchange(ui::DataExchange& dx) override;
    const ui::MessageMap& GetMessageMap() const override;

    std::string label;
    // What the controls show: every field of the selection but its key. It
    // only carries text to and from the edits; its texts start empty.
    WeaponSelection shown;

    // The selection last shown, weapon key included.
    WeaponSelection selection;
};
