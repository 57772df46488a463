// Whole texts on the Qt backend (offscreen), measured with the dialog font
// against the room each control really gives: every class and ring name in
// its closed box (and the box's arrow in view), every static text of the
// main window, its panels and both pickers, and every figure clear of its
// box's edges. The room is where the
// widget's painting shows: inside the widget's text area and every parent,
// less what a sibling stacked above paints over it. CTest runs these at the
// default scale and again with QT_SCALE_FACTOR=1.5.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "sheet/main_dialog.h"
#include "tests/sheet/main_window_qt_support.h"
#include "ui/qt/framed_edit.h"
#include "ui/qt/qt_backend_impl.h"
#include "ui/user_input.h"

namespace {

ui::qt::QtBackend& Backend() { return static_cast<ui::qt::QtBackend&>(ui::CurrentBackend()); }

// Where an edit's cursor stands, as the edit tells an input method.
QRect CursorRect(const QLineEdit* edit) { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(); }

QRect InWindow(const QWidget* widget, const QRect& local)
{
    return QRect(widget->mapTo(widget->window(), local.topLeft()), local.size());
}

// Where a label's text stands, in the label's coordinates, as QLabel lays
// out plain text: in its contents less margin and indent.
QRect TextRectOf(const QLabel* label)
{
    QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0) indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        const Qt::Alignment align = label->alignment();
        if (align & Qt::AlignLeft) area.setLeft(area.left() + indent);
        if (align & Qt::AlignRight) area.setRight(area.right() - indent);
    }
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return label->fontMetrics().boundingRect(area, flags, label->text());
}

// What a widget stacked above another paints over it, in window
// coordinates: a label only its text, a plain frame only its edge, any
// other widget its whole rectangle.
QRegion PaintedBy(const QWidget* widget)
{
    const QRect all = InWindow(widget, widget->rect());
    if (widget->autoFillBackground()) return all;
    if (auto* label = qobject_cast<const QLabel*>(widget)) return InWindow(label, TextRectOf(label));
    if (std::string(widget->metaObject()->className()) == "QFrame") {
        return QRegion(all) - QRegion(InWindow(widget, static_cast<const QFrame*>(widget)->contentsRect()));
    }
    return all;
}

// The part of local (a rectangle of widget) that shows in the window.
QRegion ShownPart(const QWidget* widget, const QRect& local)
{
    QRegion shown(InWindow(widget, local));
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        shown &= InWindow(parent, parent->rect());
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (above != nullptr && !above->isWindow() && above->isVisible()) shown -= PaintedBy(above);
        }
    }
    return shown;
}

bool Inside(const QRect& text, const QRegion& room) { return (QRegion(text) - room).isEmpty(); }

std::string Describe(const QString& text, const QRect& need, const QRegion& room)
{
    const QRect r = room.boundingRect();
    return text.toStdString() + " needs (" + std::to_string(need.left()) + "," + std::to_string(need.top()) + ")-(" +
           std::to_string(need.right()) + "," + std::to_string(need.bottom()) + "), shown within (" +
           std::to_string(r.left()) + "," + std::to_string(r.top()) + ")-(" + std::to_string(r.right()) + "," +
           std::to_string(r.bottom()) + ") in " + std::to_string(room.rectCount()) + " pieces";
}

// A separator: a line of one repeated character that fills its width
// and is cut where the template's rectangle ends.
bool IsSeparator(const QString& text)
{
    QString rest = text;
    rest.remove(QChar(0x2015)).remove(QChar(0xFF5C)).remove(QLatin1Char('\n'));
    return rest.isEmpty();
}

// Every static text of a window, its panels included, that does not show whole.
std::vector<std::string> CutStaticTexts(QWidget* window)
{
    std::vector<std::string> cut;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || IsSeparator(label->text())) continue;
        const QRect text = InWindow(label, TextRectOf(label));
        const QRegion room = ShownPart(label, label->contentsRect());
        if (!Inside(text, room)) cut.push_back(Describe(label->text(), text, room));
    }
    return cut;
}

// Where the style puts a part of a closed box, in the box's coordinates.
QRect PartOf(const QComboBox* combo, QStyle::SubControl part)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, part, combo);
}

// Where a closed list's text stands: Qt draws it a pixel inside the edit
// field, and cuts it there.
QRect TextAreaOf(const QComboBox* combo) { return PartOf(combo, QStyle::SC_ComboBoxEditField).adjusted(1, 0, -1, 0); }

// Where the ink of text drawn from x (in window coordinates) ends, as the
// window draws it: its font, its pixel ratio, the same fraction of a device
// pixel. The font's own bounds are no measure of the ink: they run to the
// advance, blank side of the last glyph included.
int InkEnd(const QWidget* widget, const QString& text, int x)
{
    const QFontMetrics metrics = widget->fontMetrics();
    const qreal ratio = widget->devicePixelRatioF();
    QImage image(QSize(x + metrics.horizontalAdvance(text) + metrics.height(), metrics.height()) * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(widget->font());
    painter.drawText(QPoint(x, metrics.ascent()), text);
    painter.end();
    for (int column = image.width() - 1; column >= 0; --column) {
        for (int row = 0; row < image.height(); ++row) {
            if (qAlpha(image.pixel(column, row)) != 0) return static_cast<int>(std::ceil((column + 1) / ratio));
        }
    }
    return x;
}

// The closed box's text, or why it does not show whole.
std::string CutComboText(QComboBox* combo)
{
    const QString text = combo->currentText();
    const QFontMetrics metrics = combo->fontMetrics();
    if (QLineEdit* edit = combo->lineEdit()) {
        // Shown whole when the edit need not scroll to show its end: from
        // the start of the text to its end the cursor moves its full width.
        edit->home(false);
        const QRect start = CursorRect(edit);
        edit->end(false);
        const QRect end = CursorRect(edit);
        edit->home(false);
        const QRect need(InWindow(edit, start).center().x(), InWindow(edit, start).top(),
                         end.center().x() - start.center().x(), start.height());
        const QRegion room = ShownPart(edit, edit->rect());
        if (end.center().x() - start.center().x() < metrics.horizontalAdvance(text) || !Inside(need, room)) {
            return Describe(text, need, room);
        }
        return {};
    }
    // From the start of the text to the end of its ink.
    const QRect area = TextAreaOf(combo);
    QRect need = InWindow(combo, metrics.boundingRect(area, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), text));
    need.setRight(InkEnd(combo, text, need.left()) - 1);
    const QRegion room = ShownPart(combo, area);
    if (!Inside(need, room)) return Describe(text, need, room);
    return {};
}

// Whether a closed box shows the beginning of its text as it stands: its
// first character in the room the box gives it (an edit's cursor at the
// start, where Qt scrolls to show it).
bool BeginningShown(QComboBox* combo)
{
    const QString first = combo->currentText().left(1);
    if (QLineEdit* edit = combo->lineEdit()) {
        const QRect cursor = CursorRect(edit);
        const QRect need(cursor.center().x(), cursor.top(), edit->fontMetrics().horizontalAdvance(first), cursor.height());
        return edit->cursorPosition() == 0 && Inside(InWindow(edit, need), ShownPart(edit, edit->rect()));
    }
    const QRect area = TextAreaOf(combo);
    const QRect need = combo->fontMetrics().boundingRect(area, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), first);
    return Inside(InWindow(combo, need), ShownPart(combo, area));
}

// Why the closed box's arrow does not show whole (a neighbour drawn over
// it); empty when it does.
std::string CoveredArrow(QComboBox* combo)
{
    const QRect arrow = PartOf(combo, QStyle::SC_ComboBoxArrow);
    const QRegion room = ShownPart(combo, arrow);
    if (!Inside(InWindow(combo, arrow), room)) return Describe(QStringLiteral("the arrow"), InWindow(combo, arrow), room);
    return {};
}

// Every framed figure of a window whose ink reaches into the pixels its box
// keeps clear between the edge and the text, left or right, as the window
// draws it (at a fractional scale a logical pixel spans parts of device
// pixels; only device pixels wholly inside count).
std::vector<std::string> FiguresAtTheirEdge(QWidget* window)
{
    std::vector<std::string> touching;
    const QImage shot = window->grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    // The first and one past the last device pixel wholly inside [from, to).
    auto first = [scale](int from) { return static_cast<int>(std::ceil(from * scale)); };
    auto end = [scale](int to) { return static_cast<int>(std::floor(to * scale)); };
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        const ui::Control* control = Backend().ControlOf(edit);
        if (control == nullptr || !edit->isVisible() || edit->text().isEmpty() ||
            !control->HasStyle(ui::kStaticEdge) || !control->HasStyle(ui::kAlignRight)) {
            continue;
        }
        const QPoint at = edit->mapTo(window, QPoint(0, 0));
        const QRgb base = edit->palette().color(QPalette::Base).rgb();
        // Whether the columns [from, from + inset) of the box show its base only.
        auto clear = [&](int from) {
            for (int x = first(at.x() + from); x < end(at.x() + from + ui::qt::kFramedEditInset); ++x) {
                for (int y = first(at.y() + 1); y < end(at.y() + edit->height() - 1); ++y) {
                    if (shot.pixel(x, y) != base) return false;
                }
            }
            return true;
        };
        if (!clear(1) || !clear(edit->width() - 1 - ui::qt::kFramedEditInset)) {
            touching.push_back(edit->text().toStdString() + " in box " + std::to_string(control->GetDlgCtrlID()));
        }
    }
    return touching;
}

// Chooses the item showing text in a box, as the user would.
void SelectShowing(ui::Dialog& dialog, int box, const std::string& text)
{
    const ui::Control* combo = dialog.GetDlgItem(box);
    ASSERT_NE(combo, nullptr);
    for (int item = 0; item < combo->GetCount(); ++item) {
        if (combo->ItemText(item) == text) {
            ui::user::Select(dialog, box, item);
            return;
        }
    }
    FAIL() << "no " << text << " in box " << box;
}

template <class List>
void ExpectNone(const List& problems, const char* what)
{
    for (const auto& p : problems) ADD_FAILURE() << what << ": " << p;
}

}  // namespace

// Ring names wider than their box can grow before the label beside it (毒耐性
// beside box 1021, 呪耐性 beside box 1022): these show whole, or at least
// their beginning, and the dropped list shows them whole.
bool TooWideForItsRow(int box, const std::string& name)
{
    static const std::set<std::string> tooWide{"静かに眠る竜印の指輪", "貪欲な金の蛇の指輪", "貪欲な銀の蛇の指輪"};
    return (box == 1021 || box == 1022) && tooWide.count(name) != 0;
}

// Each name chosen in turn; a box widened for it stands above the rule
// line it reaches, so that its arrow shows whole.
TEST(WholeTextsQt, EveryClassAndRingNameShowsWholeInItsClosedBox)
{
    WithMainWindow([](MainDialog& sheet, QWidget* main) {
        for (int box : {1004, 1021, 1022}) {
            auto* combo = qobject_cast<QComboBox*>(WidgetOf(sheet, box));
            ASSERT_NE(combo, nullptr);
            const int count = sheet.GetDlgItem(box)->GetCount();
            ASSERT_GT(count, 1);
            for (int item = 0; item < count; ++item) {
                ui::user::Select(sheet, box, item);
                ASSERT_EQ(combo->currentIndex(), item);
                const bool beginningShown = BeginningShown(combo);  // before CutComboText moves an edit's cursor
                const std::string cut = CutComboText(combo);
                if (TooWideForItsRow(box, sheet.GetDlgItem(box)->ItemText(item))) {
                    EXPECT_TRUE(cut.empty() || beginningShown) << "box " << box << " shows not even the beginning: " << cut;
                } else {
                    EXPECT_TRUE(cut.empty()) << "box " << box << ": " << cut;
                }
                const std::string arrow = CoveredArrow(combo);
                EXPECT_TRUE(arrow.empty()) << "box " << box << " showing " << combo->currentText().toStdString() << ": "
                                           << arrow;
            }
        }
        // The longest names at once, for a person to look at.
        SelectShowing(sheet, 1004, "持たざるもの");
        SelectShowing(sheet, 1021, "静かに眠る竜印の指輪");
        SelectShowing(sheet, 1022, "静かに眠る竜印の指輪");
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
        EXPECT_TRUE(main->grab().toImage().save(QStringLiteral(SCREENSHOT_DIR "/longest_names_scale%1.png").arg(scale)));
    });
}

// As the window opens, and with the class and ring boxes widened for the
// longest names: a widened box leaves the labels beside it in view.
TEST(WholeTextsQt, EveryStaticTextOfTheMainWindowShowsWhole)
{
    WithMainWindow([](MainDialog& sheet, QWidget* main) {
        ExpectNone(CutStaticTexts(main), "main window");
        SelectShowing(sheet, 1004, "持たざるもの");
        SelectShowing(sheet, 1021, "静かに眠る竜印の指輪");
        SelectShowing(sheet, 1022, "静かに眠る竜印の指輪");
        ExpectNone(CutStaticTexts(main), "main window, long names");
    });
}

// Attributes at 50 and every panel full of wide figures: two-digit
// requirements, three- and four-digit attacks, decimals; in the main window
// and in both pickers' previews of them.
TEST(WholeTextsQt, EveryFigureStandsClearOfItsBoxEdges)
{
    WithMainWindow([](MainDialog& sheet, QWidget* main) {
        for (int raise = 1074; raise <= 1090; raise += 2) {
            for (int i = 0; i < 45; ++i) ui::user::Click(sheet, raise);
        }
        WeaponSelection weapon;
        weapon.name = "ロングソード";
        weapon.physicalAttack = 1048;
        weapon.physicalBonus = 388;
        weapon.magicAttack = 120;
        weapon.critical = 100;
        weapon.bleedEffect = 300;
        weapon.physicalCut = 100;
        weapon.stability = 48;
        weapon.durability = 160;
        weapon.weight = 13.5;
        const int requirements[][4] = {{10, 14, 0, 0}, {40, 0, 0, 0}, {11, 58, 24, 16}, {20, 20, 40, 44}};
        for (int slot = 0; slot < kWeaponSlotCount; ++slot) {
            std::copy(requirements[slot], requirements[slot] + 4, weapon.requirements);
            sheet.weaponPanels[slot]->ShowSelection(weapon);
        }
        ArmourSelection armour;
        armour.name = "ハードレザーアーマー+10";
        for (int i = 0; i < kArmourFigureCount; ++i) armour.figures[i] = 27.6 + 11 * i;
        for (int slot = 0; slot < kArmourSlotCount; ++slot) sheet.armourPanels[slot]->ShowSelection(armour);
        EXPECT_EQ(sheet.weaponPanels[RightWeapon1]->GetDlgItem(1103)->GetWindowText(), "10");
        ExpectNone(FiguresAtTheirEdge(main), "main window");
        for (int selectButton : {1110, 1114}) {
            WithPicker(sheet, selectButton, [&](QWidget* picker) {
                ExpectNone(FiguresAtTheirEdge(picker), selectButton == 1110 ? "weapon picker" : "armour picker");
                QTest::keyClick(picker, Qt::Key_Escape);
            });
        }
    });
}

TEST(WholeTextsQt, EveryStaticTextOfBothPickersShowsWhole)
{
    WithMainWindow([](MainDialog& sheet, QWidget*) {
        for (int selectButton : {1110, 1114}) {
            WithPicker(sheet, selectButton, [&](QWidget* picker) {
                ExpectNone(CutStaticTexts(picker), selectButton == 1110 ? "weapon picker" : "armour picker");
                QTest::keyClick(picker, Qt::Key_Escape);
            });
        }
    });
}

// A name too wide even for the widened box shows its beginning, also when
// the user chooses it through Qt (its dropped list, a key, Enter).
TEST(WholeTextsQt, ATooWideRingNameChosenByTheUserShowsItsBeginning)
{
    WithMainWindow([](MainDialog& sheet, QWidget*) {
        for (int box : {1021, 1022}) {
            SCOPED_TRACE(box);
            auto* combo = qobject_cast<QComboBox*>(WidgetOf(sheet, box));
            ASSERT_NE(combo, nullptr);
            const int wide = combo->findText(QStringLiteral("静かに眠る竜印の指輪"));
            ASSERT_GT(wide, 0);
            ui::user::Select(sheet, box, wide - 1);
            // As a user does: the list dropped, one row down, Enter.
            combo->showPopup();
            QTest::keyClick(combo->view(), Qt::Key_Down);
            QTest::keyClick(combo->view(), Qt::Key_Return);
            ASSERT_EQ(sheet.GetDlgItem(box)->GetCurSel(), wide);
            if (QLineEdit* edit = combo->lineEdit()) {
                EXPECT_EQ(edit->cursorPosition(), 0);
                EXPECT_LT(CursorRect(edit).left(), edit->fontMetrics().averageCharWidth());
            }
            EXPECT_TRUE(BeginningShown(combo));
        }
    });
}

// A name the user types in the editable ring box widens it no further than
// its longest item needs, however long. With the names that take the box up
// to the label beside it taken out, the longest item left stops short of
// that label, and so does a longer name typed there.
TEST(WholeTextsQt, ANameTypedInTheEditableRingBoxWidensItNoFurtherThanItsLongestItem)
{
    WithMainWindow([](MainDialog& sheet, QWidget*) {
        ui::Control& box = *sheet.GetDlgItem(1022);
        auto* combo = qobject_cast<QComboBox*>(WidgetOf(sheet, 1022));
        ASSERT_NE(combo, nullptr);
        std::vector<int> widths;
        for (int item = 0; item < box.GetCount(); ++item) {
            ui::user::Select(sheet, 1022, item);
            widths.push_back(combo->width());
        }
        const int rowEnd = *std::max_element(widths.begin(), widths.end());
        int longestItem = 0;
        for (int item = box.GetCount() - 1; item >= 0; --item) {
            if (widths[item] == rowEnd) {
                box.DeleteString(item);
            } else {
                longestItem = std::max(longestItem, widths[item]);
            }
        }
        ASSERT_LT(longestItem, rowEnd);
        ASSERT_TRUE(ui::user::Type(sheet, 1022, "静かに眠る竜印の指輪と貪欲な金の蛇の指輪"));
        EXPECT_EQ(combo->width(), longestItem);
        EXPECT_TRUE(BeginningShown(combo));
    });
}
