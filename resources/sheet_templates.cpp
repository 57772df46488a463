/*
 * Builds the character sheet's three dialog templates from their .inc tables and registers them
 * with the dialog layer. Each Build function includes its table into a fresh local t. The table's
 * DIALOG and CONTROL lines expand into assignments on t and use the kinds and style sets defined
 * below. FinishTemplate then adds the window styles and the common font. Each accessor builds its
 * template on its first call and keeps it in a function-local static, so RegisterSheetTemplates
 * and any later caller get the same object.
 */
#include "resources/sheet_templates.h"

#include "resources/template_table.h"

namespace {

using ui::ControlKind;

// The control kinds and style sets the template tables name.
constexpr ControlKind Static = ControlKind::Static;
constexpr ControlKind Edit = ControlKind::Edit;
constexpr ControlKind Button = ControlKind::PushButton;
constexpr ControlKind ComboBox = ControlKind::ComboBox;

// Label, group label and plain button carry no extra style; the tables name them by role, so each
// role can get a style later without touching a table line.
constexpr unsigned kLabel = 0;
constexpr unsigned kGroupLabel = 0;
constexpr unsigned kTransparentLabel = ui::kTransparent;
constexpr unsigned kFrame = ui::kBlackFrame;
constexpr unsigned kButton = 0;
constexpr unsigned kMultiLineButton = ui::kMultiLine;
// A figure: read-only, right-aligned, sunken.
constexpr unsigned kFigure = ui::kReadOnly | ui::kAlignRight | ui::kStaticEdge;
// The second column beside a figure: read-only, left-aligned, no border.
constexpr unsigned kSecondColumn = ui::kReadOnly | ui::kAlignLeft;
// A name: read-only, left-aligned, sunken.
constexpr unsigned kNameEdit = ui::kReadOnly | ui::kAlignLeft | ui::kStaticEdge;
// A panel's slot label: read-only, left-aligned, no edge.
constexpr unsigned kLabelEdit = ui::kReadOnly | ui::kAlignLeft;
// The ring description is disabled rather than read-only.
constexpr unsigned kDescription =
    ui::kDisabled | ui::kMultiLine | ui::kAutoVScroll | ui::kStaticEdge;
// A drop list allows choosing only from its entries, while the drop-down also takes typed text;
// both scroll vertically and keep the height the template gives.
constexpr unsigned kDropList = ui::kDropDownList | ui::kVScroll | ui::kNoIntegralHeight;
constexpr unsigned kEditableDropDown = ui::kDropDown | ui::kVScroll | ui::kNoIntegralHeight;

ui::DialogTemplate BuildMainDialogTemplate()
{
    ui::DialogTemplate t;
#include "resources/templates/main_dialog_102.inc"
    // Of the three templates, only the main window is created visible and has a minimise box and
    // the application-window style.
    return FinishTemplate(t, ui::kVisible | ui::kPopup | ui::kCaption | ui::kCloseBox |
                                 ui::kMinimizeBox | ui::kModalFrame | ui::kAppWindow);
}

ui::DialogTemplate BuildWeaponPanelTemplate()
{
    ui::DialogTemplate t;
#include "resources/templates/weapon_panel_129.inc"
    // The panels are child windows without a caption. They sit inside the main window's client
    // area, which places them over its frames.
    return FinishTemplate(t, ui::kChild | ui::kModalFrame);
}

ui::DialogTemplate BuildArmourPanelTemplate()
{
    ui::DialogTemplate t;
#include "resources/templates/armour_panel_132.inc"
    return FinishTemplate(t, ui::kChild | ui::kModalFrame);
}

}  // namespace

const ui::DialogTemplate& MainDialogTemplate()
{
    // Initialised on the first call only; every later call returns the same object.
    static const ui::DialogTemplate t = BuildMainDialogTemplate();
    return t;
}

const ui::DialogTemplate& WeaponPanelTemplate()
{
    static const ui::DialogTemplate t = BuildWeaponPanelTemplate();
    return t;
}

const ui::DialogTemplate& ArmourPanelTemplate()
{
    static const ui::DialogTemplate t = BuildArmourPanelTemplate();
    return t;
}

void RegisterSheetTemplates()
{
    ui::RegisterDialogTemplate(MainDialogTemplate());
    ui::RegisterDialogTemplate(WeaponPanelTemplate());
    ui::RegisterDialogTemplate(ArmourPanelTemplate());
}
