/*
 * The main character-sheet window. It binds its edits and combo boxes to fields through
 * DoDataExchange, builds its eight slot panels and its lookup tables in OnInitDialog, and passes
 * clicks and selection changes through its message map to handlers. OnInitDialog fills the ring
 * and class boxes, creates the panels over their frames, shows each slot empty under its label and
 * applies the selected starting class. OnDestroy destroys the panel windows and frees the heap
 * tables. Handlers read the controls with UpdateData(true) before changing fields and write them
 * back with UpdateData(false), so no edit loses what it shows.
 */
#include "sheet/main_dialog.h"

#include "resources/app_icon.h"
#include "resources/sheet_templates.h"
#include "ui/data_exchange.h"
#include "ui/message_map.h"
#include "ui/paint.h"

// The icon is loaded once here and used by SetIcon, by the minimised painting and as the drag
// image.
MainDialog::MainDialog(ui::Dialog* parent)
    : ui::Dialog(kMainDialogTemplateId, parent), icon(ui::LoadIcon(kAppIconId))
{
}

// The panels and heap tables are already gone: OnDestroy freed them.
MainDialog::~MainDialog() = default;

void MainDialog::DoDataExchange(ui::DataExchange& dx)
{
    ui::Dialog::DoDataExchange(dx);
    ui::DDX_Control(dx, 1022, ring2Box);
    ui::DDX_Control(dx, 1021, ring1Box);
    // The class box is bound twice: as a control, for filling it, and by its selected position
    // through classIndex, which UpdateData(true) reads and UpdateData(false) selects.
    ui::DDX_Control(dx, 1004, classBox);
    ui::DDX_CBIndex(dx, 1004, classIndex);
    ui::DDX_Text(dx, 1042, level);
    ui::DDX_Text(dx, 1040, vitality);
    ui::DDX_Text(dx, 1039, attunement);
    ui::DDX_Text(dx, 1038, endurance);
    ui::DDX_Text(dx, 1037, strength);
    ui::DDX_Text(dx, 1036, dexterity);
    ui::DDX_Text(dx, 1035, resistance);
    ui::DDX_Text(dx, 1034, intelligence);
    ui::DDX_Text(dx, 1033, faith);
    ui::DDX_Text(dx, 1032, humanity);
    ui::DDX_Text(dx, 1031, totalAtLevel1);
    ui::DDX_Text(dx, 1041, levelCost);
    ui::DDX_Text(dx, 1030, hp);
    ui::DDX_Text(dx, 1073, attunementSlots);
    ui::DDX_Text(dx, 1044, stamina);
    ui::DDX_Text(dx, 1046, equipLoadMax);
    ui::DDX_Text(dx, 1045, equipLoadInUse);
    ui::DDX_Text(dx, 1068, bleedResistanceBase);
    ui::DDX_Text(dx, 1067, bleedResistance);
    ui::DDX_Text(dx, 1043, itemDiscovery);
    // The four total-attack edits, 1047 to 1050, follow WeaponSlot order; the weapon select
    // buttons write them after a pick.
    ui::DDX_Text(dx, 1047, totalAttack[RightWeapon1]);
    ui::DDX_Text(dx, 1048, totalAttack[RightWeapon2]);
    ui::DDX_Text(dx, 1049, totalAttack[LeftWeapon1]);
    ui::DDX_Text(dx, 1050, totalAttack[LeftWeapon2]);
    ui::DDX_Text(dx, 1071, curseResistance);
    ui::DDX_Text(dx, 1072, curseResistanceBase);
    // The bindings come in a different order, but the ids follow slot order: Head 1092, Chest
    // 1093, Hands 1094, Legs 1095.
    ui::DDX_Text(dx, 1094, armourNames[Hands]);
    ui::DDX_Text(dx, 1093, armourNames[Chest]);
    ui::DDX_Text(dx, 1092, armourNames[Head]);
    ui::DDX_Text(dx, 1095, armourNames[Legs]);
    ui::DDX_Text(dx, 1051, physicalDefence);
    ui::DDX_Text(dx, 1052, physicalDefenceBase);
    ui::DDX_Text(dx, 1053, strikeDefence);
    ui::DDX_Text(dx, 1054, strikeDefenceBase);
    ui::DDX_Text(dx, 1055, slashDefence);
    ui::DDX_Text(dx, 1056, slashDefenceBase);
    ui::DDX_Text(dx, 1057, thrustDefence);
    ui::DDX_Text(dx, 1058, thrustDefenceBase);
    ui::DDX_Text(dx, 1069, poisonResistance);
    ui::DDX_Text(dx, 1070, poisonResistanceBase);
    ui::DDX_Text(dx, 1065, poise);
    ui::DDX_Text(dx, 1066, poiseBase);
    ui::DDX_Text(dx, 1059, magicDefence);
    ui::DDX_Text(dx, 1060, magicDefenceBase);
    ui::DDX_Text(dx, 1063, lightningDefence);
    ui::DDX_Text(dx, 1064, lightningDefenceBase);
    ui::DDX_Text(dx, 1061, fireDefence);
    ui::DDX_Text(dx, 1062, fireDefenceBase);
    ui::DDX_Text(dx, 1121, ringDescriptionText);
}

// The frames the panels are laid over, in slot order.
namespace {
// Id 1134 is the load-build button, so the weapon frames skip from 1133 to 1135.
constexpr int kWeaponFrameIds[kWeaponSlotCount] = {1133, 1135, 1136, 1137};
constexpr int kArmourFrameIds[kArmourSlotCount] = {1138, 1139, 1140, 1141};
}  // namespace

bool MainDialog::OnInitDialog()
{
    // The base class runs first, so the bound controls are ready before they are filled below.
    ui::Dialog::OnInitDialog();
    SetIcon(icon, true);

    // These lines only make the panel objects; their windows are created later, in CreatePanels.
    for (auto& panel : weaponPanels)
        panel = std::make_unique<WeaponPanel>(this);
    for (auto& panel : armourPanels)
        panel = std::make_unique<ArmourPanel>(this);

    levelCostTable = std::make_unique<LevelCostTable>();
    startingClassTable.FillAttributeTables();
    levelUpLog = std::make_unique<LevelUpLog>();

    // Both ring boxes: "-" (no ring), then the forty rings, so a box
    // position is a ring number.
    ring1Box.InsertString(-1, kNoRingText);
    ring2Box.InsertString(-1, kNoRingText);
    // A description is stored at ring - 1, so box position p (p ≥ 1) reads description p - 1, and
    // position 0, "-", has none.
    ringDescriptions = std::make_unique<std::array<std::string, kRingCount>>();
    for (int ring = 1; ring <= kRingCount; ++ring) {
        const RingEntry& entry = RingTable()[ring - 1];
        ring1Box.InsertString(-1, entry.name);
        ring2Box.InsertString(-1, entry.name);
        (*ringDescriptions)[ring - 1] = entry.description;
    }
    // Both boxes start on "-", no ring.
    ring1Box.SetCurSel(0);
    ring2Box.SetCurSel(0);

    for (int k = 0; k < kClassCount; ++k) {
        classNames[k] = ClassNames()[k];
        classBox.InsertString(-1, classNames[k]);
    }

    // Reads first so that writing back selects the first class and leaves every other field as
    // shown.
    UpdateData(true);
    classIndex = 0;
    UpdateData(false);

    // The panels are created and laid over their frames before they are shown and filled.
    CreatePanels();
    for (auto& panel : weaponPanels)
        panel->ShowWindow(ui::SW_SHOW);
    for (auto& panel : armourPanels)
        panel->ShowWindow(ui::SW_SHOW);
    // Each slot starts empty, under its label from kWeaponSlotLabels or kArmourSlotLabels at the
    // same slot index.
    for (int slot = 0; slot < kWeaponSlotCount; ++slot)
        weaponPanels[slot]->ShowWithLabel(kWeaponSlotLabels[slot], emptyWeaponSelection);
    for (int slot = 0; slot < kArmourSlotCount; ++slot)
        armourPanels[slot]->ShowWithLabel(kArmourSlotLabels[slot], emptyArmourSelection);

    // Applies the class just selected, position 0, to the sheet.
    ApplyStartingClass(classIndex);
    return true;
}

// Creates the eight panel windows in slot order, weapons first, and lays them
// over their frames only if every one was created; after the first failure
// the rest are not created.
void MainDialog::CreatePanels()
{
    for (auto& panel : weaponPanels)
        if (!panel->Create(kWeaponPanelTemplateId, this))
            return;
    for (auto& panel : armourPanels)
        if (!panel->Create(kArmourPanelTemplateId, this))
            return;
    LayPanelsOverFrames();
}

void MainDialog::LayPanelsOverFrames()
{
    // Fits a panel to its frame. The frame's screen rectangle is turned into client coordinates,
    // which MoveWindow takes for a child. For example, a frame at screen (300,200)-(500,260) with
    // the client origin at screen (100,50) gives a panel at (200,150), 200 by 60. A missing frame
    // leaves its panel where it is, and false defers the repaint.
    auto layOver = [this](ui::Dialog& panel, int frameId) {
        const ui::Control* frameControl = GetDlgItem(frameId);
        if (frameControl == nullptr)
            return;
        ui::Rect frame = frameControl->GetWindowRect();
        ScreenToClient(&frame);
        panel.MoveWindow(frame.left, frame.top, frame.right - frame.left,
                         frame.bottom - frame.top, false);
    };
    for (int slot = 0; slot < kWeaponSlotCount; ++slot)
        layOver(*weaponPanels[slot], kWeaponFrameIds[slot]);
    for (int slot = 0; slot < kArmourSlotCount; ++slot)
        layOver(*armourPanels[slot], kArmourFrameIds[slot]);
}

void MainDialog::OnPaint()
{
    // When the window is not minimised, painting is left to the default handling; only the
    // minimised window draws its icon itself.
    if (!IsIconic()) {
        Default();
        return;
    }
    ui::PaintContext dc(*this);
    dc.EraseIconBackground();
    const int iconWidth = ui::GetSystemMetrics(ui::SM_CXICON);
    const int iconHeight = ui::GetSystemMetrics(ui::SM_CYICON);
    const ui::Rect client = GetClientRect();
    // Centres the icon: in a client area 36 wide with a 32-wide icon, x = (36 - 32 + 1) / 2 = 2.
    const int x = (client.Width() - iconWidth + 1) / 2;
    const int y = (client.Height() - iconHeight + 1) / 2;
    dc.DrawIcon(x, y, icon);
}

ui::Icon MainDialog::OnQueryDragIcon()
{
    // Returned as the image shown while the minimised window is dragged.
    return icon;
}

void MainDialog::OnDestroy()
{
    // Each panel window is destroyed before its object is freed. The null checks skip slots whose
    // panel was never made or has already been reset.
    ui::Dialog::OnDestroy();
    for (int slot = 0; slot < kWeaponSlotCount; ++slot) {
        if (weaponPanels[slot]) {
            weaponPanels[slot]->DestroyWindow();
            weaponPanels[slot].reset();
        }
        if (armourPanels[slot]) {
            armourPanels[slot]->DestroyWindow();
            armourPanels[slot].reset();
        }
    }
    ringDescriptions.reset();
    levelUpLog.reset();
    levelCostTable.reset();
}

// The window holds a build that may not be saved yet: Enter and Esc, easily
// pressed while working, leave it as it is (Enter on a focused button still
// presses the button). The close box, the system menu and the window
// manager end it.
void MainDialog::OnOK() {}

void MainDialog::OnCancel() {}

void MainDialog::OnClose()
{
    // OnCancel does nothing, so the close box has to end the dialog itself, with IDCANCEL as its
    // result.
    EndDialog(ui::IDCANCEL);
}

const ui::MessageMap& MainDialog::GetMessageMap() const
{
    // Chains to the base map. Ids 1110 to 1113 choose the four weapons, 1114 chooses armour, 1123
    // to 1130 clear the eight slots, and 1132 and 1134 save and load a build.
    static const ui::MessageMap map(
        ui::Dialog::GetMessageMap(),
        {
            ui::MapMessage(ui::WM_PAINT, &MainDialog::OnPaint),
            ui::MapQueryDragIcon(&MainDialog::OnQueryDragIcon),
            ui::MapNotify(ui::CBN_SELCHANGE, 1004, &MainDialog::OnSelchangeClass),
            ui::MapClicked(1074, &MainDialog::OnRaiseVitality),
            ui::MapClicked(1075, &MainDialog::OnLowerVitality),
            ui::MapClicked(1076, &MainDialog::OnRaiseAttunement),
            ui::MapClicked(1077, &MainDialog::OnLowerAttunement),
            ui::MapClicked(1078, &MainDialog::OnRaiseEndurance),
            ui::MapClicked(1079, &MainDialog::OnLowerEndurance),
            ui::MapClicked(1090, &MainDialog::OnRaiseHumanity),
            ui::MapClicked(1091, &MainDialog::OnLowerHumanity),
            ui::MapClicked(1110, &MainDialog::OnSelectRightWeapon1),
            ui::MapClicked(1111, &MainDialog::OnSelectRightWeapon2),
            ui::MapClicked(1112, &MainDialog::OnSelectLeftWeapon1),
            ui::MapClicked(1113, &MainDialog::OnSelectLeftWeapon2),
            ui::MapClicked(1080, &MainDialog::OnRaiseStrength),
            ui::MapClicked(1081, &MainDialog::OnLowerStrength),
            ui::MapClicked(1082, &MainDialog::OnRaiseDexterity),
            ui::MapClicked(1083, &MainDialog::OnLowerDexterity),
            ui::MapClicked(1086, &MainDialog::OnRaiseIntelligence),
            ui::MapClicked(1087, &MainDialog::OnLowerIntelligence),
            ui::MapClicked(1088, &MainDialog::OnRaiseFaith),
            ui::MapClicked(1089, &MainDialog::OnLowerFaith),
            ui::MapClicked(1114, &MainDialog::OnSelectArmour),
            ui::MapNotify(ui::CBN_SELCHANGE, 1021, &MainDialog::OnSelchangeRing1),
            ui::MapNotify(ui::CBN_SELCHANGE, 1022, &MainDialog::OnSelchangeRing2),
            ui::MapMessage(ui::WM_DESTROY, &MainDialog::OnDestroy),
            ui::MapMessage(ui::WM_CLOSE, &MainDialog::OnClose),
            ui::MapClicked(1123, &MainDialog::OnClearRightWeapon1),
            ui::MapClicked(1124, &MainDialog::OnClearRightWeapon2),
            ui::MapClicked(1125, &MainDialog::OnClearLeftWeapon1),
            ui::MapClicked(1126, &MainDialog::OnClearLeftWeapon2),
            ui::MapClicked(1127, &MainDialog::OnClearHead),
            ui::MapClicked(1128, &MainDialog::OnClearChest),
            ui::MapClicked(1129, &MainDialog::OnClearHands),
            ui::MapClicked(1130, &MainDialog::OnClearLegs),
            ui::MapClicked(1084, &MainDialog::OnRaiseResistance),
            ui::MapClicked(1085, &MainDialog::OnLowerResistance),
            ui::MapClicked(1132, &MainDialog::OnSaveBuild),
            ui::MapClicked(1134, &MainDialog::OnLoadBuild),
        });
    return map;
}
