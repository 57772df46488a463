// Load and save on the real backend (Qt, offscreen): the file dialogs are
// Qt's, the two pickers are made hidden and gone after the load, and the
// save writes what was loaded; a pipe or a folder is refused at once; names
// typed into the dialogs: too long for their folder, or without extension;
// a long name in a message box shows whole.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "buildfile/cp932.h"
#include "sheet/main_dialog.h"
#include "tests/qt_when_shown.h"
#include "tests/sheet/main_window_qt_support.h"

namespace {

// Answers the next file dialog with `path` as soon as it is up.
void AnswerFileDialogWith(const QString& path)
{
    WhenShown<QFileDialog>([path](QFileDialog* dialog) {
        if (QFileInfo(path).isDir() && path.endsWith(QStringLiteral(".txt"))) {
            // The dialog opens a folder named rather than return it, however
            // it is confirmed; Load's dialog reaches a folder "x.txt" by the
            // name "x", which it completes with the default extension.
            dialog->selectFile(path.chopped(4));
        } else {
            dialog->selectFile(path);
        }
        static_cast<QDialog*>(dialog)->accept();  // as the "Open" or "Save" button
    });
}

// Types `path` into the next file dialog's name box and presses Enter, as a
// user does (the name as pasted); the dialog must close then.
void TypeIntoFileDialog(const std::string& path)
{
    WhenShown<QFileDialog>([path](QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromStdString(path));
        QTest::keyClick(edit, Qt::Key_Return);
        RequireClosedInTime(dialog, "the file dialog, Enter pressed on " + path);
    });
}

// Marks the box puts into a long name it breaks across lines; they show
// as nothing.
constexpr char16_t kBreakMark = u'\u200B';

// Presses OK in the next message box as soon as it is up, keeping its text
// (less any break marks) and icon.
void AnswerMessageBox(QString* text, QMessageBox::Icon* icon)
{
    WhenShown<QMessageBox>([text, icon](QMessageBox* box) {
        *text = box->text().remove(QChar(kBreakMark));
        *icon = box->icon();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

// Checks that the next message box shows `message` whole and as it is,
// then presses OK: the text plain (a name that looks like markup is the
// name), the box within the screen and centred on owner (but where the
// screen's edge holds it), its OK button within the screen, its text within
// the box, every line of the text, as the label lays it out at its width,
// within the text's room; the text less its break marks is the message, and
// so are a copy of it and the name a screen reader gives it. Keeps the text
// as shown.
void ExpectShownWhole(const std::string& message, QString* shown, QWidget* owner)
{
    WhenShown<QMessageBox>([message, shown, owner](QMessageBox* box) {
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        *shown = label->text();
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        const QRect screen = box->screen()->availableGeometry();
        const QRect frame = box->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << "box " << box->width() << "x" << box->height() << " on a screen "
                                            << screen.width() << "x" << screen.height();
        // Centres compared doubled, so that a pixel of rounding is one unit;
        // a box within a pixel of the screen's edge is held there.
        const QRect ownerFrame = owner->frameGeometry();
        if (frame.left() > screen.left() + 1 && frame.right() < screen.right() - 1) {
            EXPECT_LE(std::abs(frame.left() + frame.right() - ownerFrame.left() - ownerFrame.right()), 2)
                << "box from x " << frame.left() << " to " << frame.right() << ", its window from "
                << ownerFrame.left() << " to " << ownerFrame.right();
        }
        if (frame.top() > screen.top() + 1 && frame.bottom() < screen.bottom() - 1) {
            EXPECT_LE(std::abs(frame.top() + frame.bottom() - ownerFrame.top() - ownerFrame.bottom()), 2)
                << "box from y " << frame.top() << " to " << frame.bottom() << ", its window from "
                << ownerFrame.top() << " to " << ownerFrame.bottom();
        }
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()))) << "OK off the screen";
        // A text too tall for the screen even in a box as wide scrolls in its
        // place, wrapped at the box's width.
        auto* scroll = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget());
        QWidget* textArea = scroll != nullptr ? static_cast<QWidget*>(scroll) : label;
        EXPECT_TRUE(box->rect().contains(QRect(textArea->mapTo(box, QPoint(0, 0)), textArea->size())));
        if (scroll != nullptr) {
            EXPECT_LE(label->width(), scroll->viewport()->width());
        }
        const QRect room = label->contentsRect();
        const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect lines = label->fontMetrics().boundingRect(room, flags, label->text());
        EXPECT_TRUE(room.contains(lines)) << "text " << lines.width() << "x" << lines.height() << " in room for "
                                          << room.width() << "x" << room.height();
        EXPECT_EQ(QString(*shown).remove(QChar(kBreakMark)).toStdString(), message);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), message) << "the name a screen reader gives";

        label->setSelection(0, static_cast<int>(shown->size()));
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        QString copied = QGuiApplication::clipboard()->text();
        EXPECT_EQ(copied.count(QChar(kBreakMark)), 0) << "break marks in the copy";
        EXPECT_EQ(copied.remove(QChar(kBreakMark)).toStdString(), message) << "the copy";
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

// Clicks button for a step that shows no message: a message box that comes
// up all the same fails the test with its text and is closed, so that the
// step does not wait on it.
void ClickShowingNoMessage(QWidget* button)
{
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a message came up: " << box->text().toStdString();
            box->reject();
        }
    });
    watch.start(10);
    QTest::mouseClick(button, Qt::LeftButton);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// 騎士 with vitality 16 (two raises), 雷のロングソード+5 and アイアンヘルム+7,
// written as the program writes it: the level shows 7, the armour 444.
std::string KnightBuildBytes()
{
    const std::string build =
        "素性\r\n1,騎士\r\n体力\r\n16\r\n記憶力\r\n10\r\n持久力\r\n10\r\n筋力\r\n11\r\n"
        "技量\r\n11\r\n耐久度\r\n10\r\n理力\r\n9\r\n信仰\r\n11\r\n人間性\r\n0\r\n"
        "強化\r\n2,0,0\r\n指輪１\r\n0,-\r\n指輪２\r\n0,-\r\n"
        "右手武器１\r\n1,1,1,5,雷のロングソード+5\r\n右手武器２\r\n-1,-1,-1,-1,-\r\n"
        "左手武器１\r\n-1,-1,-1,-1,-\r\n左手武器２\r\n-1,-1,-1,-1,-\r\n"
        "防具：頭\r\n0,7,アイアンヘルム+7\r\n防具：体\r\n-1,0,\r\n防具：手甲\r\n-1,0,\r\n"
        "防具：足甲\r\n-1,0,\r\n";
    return buildfile::Utf8ToCp932(build).value();
}

// A path of `size` characters in dir, through missing folders of 200
// letters each.
std::string LongPath(const std::string& dir, size_t size)
{
    std::string path = dir;
    while (path.size() < size - 201) path += "/" + std::string(200, 'P');
    return path + "/" + std::string(size - 5 - path.size(), 'F') + ".txt";
}

int VisibleTopLevels()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

}  // namespace

TEST(BuildFileQt, LoadThroughQtThenSaveWritesTheSameBytes)
{
    char tmpl[] = "/tmp/build-qt-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string bytes = KnightBuildBytes();
    const std::string loadPath = dir + "/knight.txt", savePath = dir + "/saved.txt";
    std::ofstream(loadPath, std::ios::binary) << bytes;

    MainDialog dialog(nullptr);
    EXPECT_EQ(RunAsMainWindow(dialog, [&](QWidget& window) {
        QWidget* load = WidgetOf(dialog, 1134);
        QWidget* save = WidgetOf(dialog, 1132);
        if (load == nullptr || save == nullptr) {
            ADD_FAILURE() << "no Save or Load button on screen";
            window.close();
            return;
        }
        const int visibleBefore = VisibleTopLevels();

        AnswerFileDialogWith(QString::fromStdString(loadPath));
        QTest::mouseClick(load, Qt::LeftButton);
        EXPECT_EQ(dialog.GetDlgItem(1042)->GetWindowText(), "7");
        EXPECT_EQ(dialog.GetDlgItem(1047)->GetWindowText(), "444");  // 220 + 224
        EXPECT_EQ(dialog.GetDlgItem(1092)->GetWindowText(), "アイアンヘルム+7");
        EXPECT_EQ(VisibleTopLevels(), visibleBefore);  // the hidden pickers are gone

        AnswerFileDialogWith(QString::fromStdString(savePath));
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_EQ(ReadFile(savePath), bytes);
        window.close();
    }), ui::IDCANCEL);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A named pipe without a writer and a folder, chosen through Qt's file
// dialog, are refused at once with the refusal box; the sheet stays as it was.
TEST(BuildFileQt, APipeOrAFolderIsRefusedAtOnceThroughQt)
{
    char tmpl[] = "/tmp/build-qt-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string pipe = dir + "/pipe.txt", folder = dir + "/folder.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);

    MainDialog dialog(nullptr);
    ::alarm(60);  // a load that waits on the pipe ends the test here
    EXPECT_EQ(RunAsMainWindow(dialog, [&](QWidget& window) {
        QTest::mouseClick(WidgetOf(dialog, 1074), Qt::LeftButton);
        const std::string level = dialog.GetDlgItem(1042)->GetWindowText();
        for (const std::string& path : {pipe, folder}) {
            QString text;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            AnswerFileDialogWith(QString::fromStdString(path));
            AnswerMessageBox(&text, &icon);
            QTest::mouseClick(WidgetOf(dialog, 1134), Qt::LeftButton);
            EXPECT_EQ(text.toStdString(), path + " は正しいビルドファイルではないため、読み込みませんでした。");
            EXPECT_EQ(icon, QMessageBox::Warning);
            EXPECT_EQ(dialog.GetDlgItem(1042)->GetWindowText(), level);
            EXPECT_EQ(dialog.vitality, 12);
        }
        window.close();
    }), ui::IDCANCEL);
    ::alarm(0);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A name longer than its folder takes, typed into Qt's Save or Load dialog
// and confirmed with Enter, gets the message of a name too long, in ASCII
// letters (which Qt refused in silence: it counts characters) as in
// Japanese ones of the same byte length; nothing is written.
TEST(BuildFileQt, ANameTooLongForItsFolderIsReportedThroughQt)
{
    char tmpl[] = "/tmp/build-qt-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    std::string japanese;
    for (int i = 0; i < 100; ++i) japanese += "あ";  // 300 bytes
    const std::string names[] = {std::string(300, 'L') + ".txt", japanese + ".txt"};

    MainDialog dialog(nullptr);
    EXPECT_EQ(RunAsMainWindow(dialog, [&](QWidget& window) {
        for (const std::string& name : names) {
            const std::string path = dir + "/" + name;
            SCOPED_TRACE(path);
            QString text;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            TypeIntoFileDialog(path);
            AnswerMessageBox(&text, &icon);
            QTest::mouseClick(WidgetOf(dialog, 1132), Qt::LeftButton);
            EXPECT_EQ(text.toStdString(), path + " を作成できません。\nﾌｧｲﾙ名が長すぎます。");
            EXPECT_EQ(icon, QMessageBox::Critical);

            text.clear();
            TypeIntoFileDialog(path);
            AnswerMessageBox(&text, &icon);
            QTest::mouseClick(WidgetOf(dialog, 1134), Qt::LeftButton);
            EXPECT_EQ(text.toStdString(), path + " を開けません。\nﾌｧｲﾙ名が長すぎます。");
            EXPECT_EQ(icon, QMessageBox::Critical);
        }
        window.close();
    }), ui::IDCANCEL);
    EXPECT_TRUE(QDir(QString::fromStdString(dir)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "a save wrote something";
    std::system(("rm -rf '" + dir + "'").c_str());
}

// In Qt's Load dialog a name typed without an extension opens as typed when
// only that exists: a build saved as "noext" loads, /dev/zero is refused as
// a device, not reported missing as "/dev/zero.txt", and a link to nothing
// is reported missing under the name typed. Save still gives the name the
// extension.
TEST(BuildFileQt, TheLoadDialogOpensANameAsTypedWhenOnlyThatExists)
{
    char tmpl[] = "/tmp/build-qt-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string bytes = KnightBuildBytes();
    std::ofstream(dir + "/noext", std::ios::binary) << bytes;
    ASSERT_EQ(::symlink("none.txt", (dir + "/dangling").c_str()), 0);

    MainDialog dialog(nullptr);
    EXPECT_EQ(RunAsMainWindow(dialog, [&](QWidget& window) {
        TypeIntoFileDialog(dir + "/noext");
        ClickShowingNoMessage(WidgetOf(dialog, 1134));
        EXPECT_EQ(dialog.GetDlgItem(1042)->GetWindowText(), "7");
        EXPECT_EQ(dialog.GetDlgItem(1047)->GetWindowText(), "444");

        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        TypeIntoFileDialog("/dev/zero");
        AnswerMessageBox(&text, &icon);
        QTest::mouseClick(WidgetOf(dialog, 1134), Qt::LeftButton);
        EXPECT_EQ(text.toStdString(), "/dev/zero は正しいビルドファイルではないため、読み込みませんでした。");
        EXPECT_EQ(dialog.GetDlgItem(1042)->GetWindowText(), "7");

        TypeIntoFileDialog(dir + "/dangling");
        AnswerMessageBox(&text, &icon);
        QTest::mouseClick(WidgetOf(dialog, 1134), Qt::LeftButton);
        EXPECT_EQ(text.toStdString(), dir + "/dangling を開けません。\nﾌｧｲﾙが見つかりません。");
        EXPECT_EQ(dialog.GetDlgItem(1042)->GetWindowText(), "7");

        TypeIntoFileDialog(dir + "/noext");
        ClickShowingNoMessage(WidgetOf(dialog, 1132));
        EXPECT_EQ(ReadFile(dir + "/noext.txt"), bytes);
        window.close();
    }), ui::IDCANCEL);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A long name without a place to break (Load of a file that is no build,
// Save of a name too long for its folder, a path of 4,000 characters) wraps
// inside its message box, every character in view, the box centred on the
// main window and within the screen; a Japanese name keeps its wrapping,
// with no marks; a name that looks like markup shows as it is, its message's
// second line kept. CTest runs this at scale 1 and again at 1.5.
TEST(BuildFileQt, ALongNameShowsWholeInItsMessageBox)
{
    char tmpl[] = "/tmp/build-qt-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string notABuild = dir + "/" + std::string(200, 'B') + ".txt";
    std::ofstream(notABuild) << "x";
    std::string japanese = dir + "/";
    for (int i = 0; i < 100; ++i) japanese += "あ";
    japanese += ".txt";
    const auto longPath = [&dir](size_t size) { return LongPath(dir, size); };

    constexpr int kLoad = 1134, kSave = 1132;
    const std::string missing = " を開けません。\nﾌｧｲﾙが見つかりません。";
    const std::string tooLong = " を作成できません。\nﾌｧｲﾙ名が長すぎます。";
    struct Row {
        int button;
        std::string path;
        std::string message;
    };
    const Row rows[] = {
        {kLoad, notABuild, notABuild + " は正しいビルドファイルではないため、読み込みませんでした。"},
        {kSave, dir + "/" + std::string(300, 'L') + ".txt", dir + "/" + std::string(300, 'L') + ".txt" + tooLong},
        {kSave, japanese, japanese + tooLong},
        {kLoad, longPath(1500), longPath(1500) + missing},
        {kLoad, longPath(2500), longPath(2500) + missing},
        {kLoad, longPath(4000), longPath(4000) + missing},
        {kLoad, dir + "/a<b>x</b><i>y</i>.txt", dir + "/a<b>x</b><i>y</i>.txt" + missing},
        {kLoad, dir + "/R&amp;D.txt", dir + "/R&amp;D.txt" + missing},
        {kLoad, dir + "/a<br>b.txt", dir + "/a<br>b.txt" + missing},
        {kLoad, dir + "/<font color=red>赤</font>.txt", dir + "/<font color=red>赤</font>.txt" + missing},
    };

    MainDialog dialog(nullptr);
    EXPECT_EQ(RunAsMainWindow(dialog, [&](QWidget& window) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.path);
            QString shown;
            TypeIntoFileDialog(row.path);
            ExpectShownWhole(row.message, &shown, &window);
            QTest::mouseClick(WidgetOf(dialog, row.button), Qt::LeftButton);
            if (row.path == japanese) {
                EXPECT_EQ(shown.toStdString(), row.message) << "a Japanese name needs no marks";
            }
        }
        window.close();
    }), ui::IDCANCEL);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A box that wraps a long path, as Qt sized it or grown to fit the screen,
// keeps the whole text in its label, the cause on the last line included,
// wherever the window system rounds its size: at a fractional scale a
// window may come out a pixel smaller than asked, and a box exactly as wide
// as its text needs would wrap one line more than it has room for. A text
// that scrolls is never wider than the room beside its scroll bar. Paths
// from 1,500 to 4,000 characters wrap in many ways; CTest runs this
// offscreen and again on a real X server under a window manager at scale
// 1.5. The paths come in groups, each a test of its own, so that the groups
// run side by side, each with an X server of its own there, and each stays
// within an eighth of its time.
class BuildFileQtAGrownBox : public testing::TestWithParam<std::vector<size_t>> {};

TEST_P(BuildFileQtAGrownBox, KeepsItsLastLine)
{
    char tmpl[] = "/tmp/build-qt-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    MainDialog dialog(nullptr);
    EXPECT_EQ(RunAsMainWindow(dialog, [&](QWidget& window) {
        for (size_t size : GetParam()) {
            const std::string path = LongPath(dir, size);
            SCOPED_TRACE(size);
            TypeIntoFileDialog(path);
            WhenShown<QMessageBox>([path](QMessageBox* box) {
                // The window system's own say on the box's size: Qt hears of
                // the size the server gave before it hears the box is on the
                // screen (at once offscreen).
                ASSERT_TRUE(QTest::qWaitForWindowExposed(box)) << "the box never came on the screen";
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(QString(label->text()).remove(QChar(kBreakMark)).toStdString(),
                          path + " を開けません。\nﾌｧｲﾙが見つかりません。");
                EXPECT_GE(label->contentsRect().height(), label->heightForWidth(label->width()))
                    << "label " << label->width() << "x" << label->height();
                if (auto* scroll = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget())) {
                    EXPECT_LE(label->width(), scroll->viewport()->width());
                }
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
            QTest::mouseClick(WidgetOf(dialog, 1134), Qt::LeftButton);
        }
        window.close();
    }), ui::IDCANCEL);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// Every 250 characters from 1,500 to 4,000, two to a group: each of a
// path's loads opens a file dialog, the slowest step under a window
// manager.
INSTANTIATE_TEST_SUITE_P(Paths, BuildFileQtAGrownBox,
                         testing::Values(std::vector<size_t>{1500, 1750}, std::vector<size_t>{2000, 2250},
                                         std::vector<size_t>{2500, 2750}, std::vector<size_t>{3000, 3250},
                                         std::vector<size_t>{3500, 3750}, std::vector<size_t>{4000}),
                         [](const testing::TestParamInfo<std::vector<size_t>>& info) {
                             return info.param.size() == 1 ? std::to_string(info.param.front())
                                                           : std::to_string(info.param.front()) + "To" +
                                                                 std::to_string(info.param.back());
                         });
