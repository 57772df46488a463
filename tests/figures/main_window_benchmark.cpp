// How long the main window takes, headless, to recompute every figure and to
// answer one attribute click: the data exchange with every edit, the panels'
// kept selections read back, and (for strength) the chosen weapons refreshed.
// A full level-up log, armour in all four slots, two rings and four weapons.
#include <benchmark/benchmark.h>

#include "resources/resources.h"
#include "resources/sheet_templates.h"
#include "sheet/main_dialog.h"
#include "tests/figures/long_sword.h"
#include "ui/headless/headless_backend.h"
#include "ui/user_input.h"

namespace {

// A shown main window of the Magician with everything in play.
class EquippedSheet {
public:
    EquippedSheet()
    {
        ui::headless::Reset();
        RegisterResources();
        created_ = sheet.Create(kMainDialogTemplateId, nullptr);
        if (!created_) return;
        sheet.ShowWindow(ui::SW_SHOW);
        ui::user::Select(sheet, 1004, 6);
        for (int button = 1074; button <= 1088; button += 2) ui::user::Click(sheet, button);
        sheet.levelUpLog->entries.fill(2);
        sheet.levelUpLog->count = LevelUpLog::kCapacity;
        for (int slot = 0; slot < kArmourSlotCount; ++slot) {
            ArmourSelection piece;
            piece.name = "piece";
            for (double& figure : piece.figures) figure = 3.3;
            piece.itemIndex = slot == Head ? 52 : 1;
            sheet.armourPanels[slot]->ShowSelection(piece);
        }
        for (int slot = 0; slot < kWeaponSlotCount; ++slot) {
            WeaponSelection sword = LongSword(0, 0, 80, 0);
            sword.weight = 3;
            sheet.weaponPanels[slot]->ShowSelection(sword);
        }
        ui::user::Select(sheet, 1021, 18);
        ui::user::Select(sheet, 1022, 40);
    }
    ~EquippedSheet()
    {
        if (created_) sheet.DestroyWindow();
    }
    bool Created() const { return created_; }

    MainDialog sheet{nullptr};

private:
    bool created_ = false;
};

void RecomputeAllHeadless(benchmark::State& state)
{
    EquippedSheet s;
    if (!s.Created()) {
        state.SkipWithError("the main window cannot be made");
        return;
    }
    for (auto _ : state) s.sheet.RecomputeAll();
}

// Raise, then lower, strength: two clicks a round, each a full recomputation
// and a refresh of the four weapons.
void StrengthClicksHeadless(benchmark::State& state)
{
    EquippedSheet s;
    if (!s.Created()) {
        state.SkipWithError("the main window cannot be made");
        return;
    }
    for (auto _ : state) {
        ui::user::Click(s.sheet, 1080);
        ui::user::Click(s.sheet, 1081);
    }
}

BENCHMARK(RecomputeAllHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(StrengthClicksHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
