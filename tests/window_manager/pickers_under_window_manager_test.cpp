// The program on a real X server under a real window manager (see
// run_with_window_manager.sh): what the window manager is told about each
// picker, read back with xprop, and what happens when the user clicks the
// disabled main window while a picker is open or presses Esc, done with
// xdotool; then Esc and the window manager's close request in the main
// window. Then the keys a user presses: a picker and the Save dialog
// opened, closed and opened again with Space, the focus back on the button
// each time. Then where windows stand: the main window's title bar on the
// screen, a message box and a picker on their window and within the screen,
// the Save dialog a dialog of the main window centred on it. Screenshots of
// the whole screen go into the build folder.
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "sheet/main_dialog.h"
#include "tests/sheet/main_window_qt_support.h"
#include "ui/application.h"
#include "ui/message_box.h"
#include "ui/qt/qt_backend_impl.h"
#include "ui/user_input.h"

namespace {

// Runs a command line of words without quotes (xprop, xwininfo, xdotool
// and their arguments), each word an argument as it is, without a shell:
// the tests look at the screen again and again while they wait, and a
// shell started for each look cost as much as the look. What it printed
// goes into out where given; its wait status, or -1 when it could not be
// started.
int Run(const std::string& command, std::string* out = nullptr)
{
    std::vector<std::string> words;
    std::istringstream split(command);
    for (std::string word; split >> word;) words.push_back(word);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int fds[2];
    if (words.empty() || ::pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (out != nullptr) ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buffer[512];
    for (ssize_t n; error == 0 && (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            out->append(buffer, static_cast<size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(fds[0]);
    int status = -1;
    while (error == 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return error == 0 ? status : -1;
}

std::string Output(const std::string& command)
{
    std::string out;
    Run(command, &out);
    return out;
}

std::string Hex(const QWidget* window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window->winId()));
    return text;
}

std::string Property(const QWidget* window, const std::string& name)
{
    return Output("xprop -id " + Hex(window) + " " + name);
}

// The values xprop prints of a property, after `marker` (" = " before
// numbers, "#" before windows), one each between commas, spaces and the
// line's end left off; none when it has none.
std::vector<std::string> Values(const std::string& line, const std::string& marker)
{
    std::vector<std::string> values;
    const auto at = line.find(marker);
    if (at == std::string::npos) return values;
    std::istringstream list(line.substr(at + marker.size()));
    std::string value;
    while (std::getline(list, value, ',')) {
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(" \n") + 1);
        values.push_back(value);
    }
    return values;
}

// A text property of the window (a title: UTF-8 in the _NET_ ones) as the
// bytes it holds, "" when it has none. Read as numbers: what xprop prints of
// a text depends on the caller's locale (under the POSIX locale every byte
// past ASCII comes out as an octal escape).
std::string TextProperty(const QWidget* window, const std::string& name)
{
    const std::string line = Output("xprop -id " + Hex(window) + " -notype -f " + name + " 8x " + name);
    std::string text;
    for (const std::string& byte : Values(line, " = ")) text += static_cast<char>(std::strtoul(byte.c_str(), nullptr, 16));
    return text;
}

// Client windows bottom to top, as the window manager stacks them.
std::vector<std::string> Stacking() { return Values(Output("xprop -root _NET_CLIENT_LIST_STACKING"), "#"); }

int StackPosition(const QWidget* window)
{
    const std::vector<std::string> windows = Stacking();
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i] == Hex(window)) return static_cast<int>(i);
    }
    return -1;
}

// The numbers a property holds (of "-root" or of "-id 0x..."), such as the
// screen's free area or a window's frame; none when it has none.
std::vector<long> Numbers(const std::string& which, const std::string& name)
{
    std::vector<long> numbers;
    for (const std::string& number : Values(Output("xprop " + which + " " + name), " = "))
        numbers.push_back(std::strtol(number.c_str(), nullptr, 10));
    return numbers;
}

// The window a property of "-root" or "-id 0x..." names ("0x..."), or "".
std::string WindowIn(const std::string& which, const std::string& name)
{
    const std::vector<std::string> windows = Values(Output("xprop " + which + " " + name), "#");
    return windows.empty() ? "" : windows.front();
}

// The window's client area as the X server has it, in the screen's pixels.
QRect ClientOnScreen(const QWidget* window)
{
    const std::string info = Output("xwininfo -id " + Hex(window));
    auto value = [&info](const std::string& key) {
        const auto at = info.find(key);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + key.size());
    };
    return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:"));
}

// The window with the frame the window manager has put around it (its
// _NET_FRAME_EXTENTS: left, right, top, bottom), in the screen's pixels;
// empty until it has framed the window.
QRect FrameOnScreen(const QWidget* window)
{
    const std::vector<long> extents = Numbers("-id " + Hex(window), "_NET_FRAME_EXTENTS");
    if (extents.size() != 4) return QRect();
    const int left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
    const int top = static_cast<int>(extents[2]), bottom = static_cast<int>(extents[3]);
    return ClientOnScreen(window).adjusted(-left, -top, right, bottom);
}

// The screen's free area as the window manager gives it to windows.
QRect WorkArea()
{
    const std::vector<long> area = Numbers("-root", "_NET_WORKAREA");
    if (area.size() < 4) return QRect();
    return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                 static_cast<int>(area[3]));
}

// Whether the X server has the window's client area where Qt has it. The
// window manager frames a window a moment after it shows; until Qt has
// heard where, a click aimed at a widget lands beside it (on the frame).
bool PlacedWhereQtHasIt(const QWidget* window)
{
    return ClientOnScreen(window).topLeft() == window->mapToGlobal(QPoint(0, 0));
}

// Where the program asked the window manager to put the window's frame:
// the place it gave (WM_NORMAL_HINTS), that of the client area with Static
// gravity and of the frame with NorthWest (the default), with the frame
// the window manager has put around it; empty when it gave none.
QRect FrameAskedFor(const QWidget* window)
{
    const std::string hints = Property(window, "WM_NORMAL_HINTS");
    auto at = hints.find("specified location: ");
    const QRect frame = FrameOnScreen(window);
    if (at == std::string::npos || frame.isEmpty()) return QRect();
    const char* numbers = hints.c_str() + at + std::strlen("specified location: ");
    char* end = nullptr;
    const int x = static_cast<int>(std::strtol(numbers, &end, 10));
    const int y = static_cast<int>(std::strtol(end + 1, nullptr, 10));
    QPoint corner(x, y);
    if (hints.find("window gravity: Static") != std::string::npos) {
        corner -= ClientOnScreen(window).topLeft() - frame.topLeft();
    }
    return QRect(corner, frame.size());
}

// Whether the window manager has framed the window and Qt has heard where:
// Qt's frame of it is the X server's, within the rounding of a position and
// a margin at a fractional scale. Until then Qt takes the window's corner
// for its frame, off by the title bar.
bool FramedWhereQtHasIt(const QWidget* window)
{
    const QRect onScreen = FrameOnScreen(window);
    if (onScreen.isEmpty()) return false;
    const qreal scale = window->devicePixelRatioF();
    const QRect inQt = window->frameGeometry();
    const auto near = [scale](int pixels, int inQt) { return std::abs(pixels - qRound(inQt * scale)) <= 2; };
    return near(onScreen.left(), inQt.left()) && near(onScreen.top(), inQt.top()) &&
           near(onScreen.right() + 1, inQt.right() + 1) && near(onScreen.bottom() + 1, inQt.bottom() + 1);
}

// The window the window manager has made the active one ("0x..."), or "".
std::string ActiveWindow() { return WindowIn("-root", "_NET_ACTIVE_WINDOW"); }

// "x,y wxh", for a failure.
std::string Describe(const QRect& r)
{
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// How far the middle of inner stands from the middle of outer across and
// down, doubled: a pixel of rounding on one side is one unit.
QPoint DoubledOffCentre(const QRect& inner, const QRect& outer)
{
    return QPoint(inner.left() + inner.right() - outer.left() - outer.right(),
                  inner.top() + inner.bottom() - outer.top() - outer.bottom());
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QTest::qWait(50);
    }
    return true;
}

void Xdotool(const std::string& arguments)
{
    EXPECT_EQ(Run("xdotool " + arguments), 0) << arguments;
}

// A click at a spot of the screen, the pointer moved there first. xdotool's
// move waits for the pointer to come, which one already there never does
// (seconds on end, as when a test clicks first where the one before it
// clicked last): such a one is clicked where it is.
void ClickAt(const QPoint& screen)
{
    if (QCursor::pos() == screen) {
        Xdotool("click 1");
        return;
    }
    Xdotool("mousemove --sync " + std::to_string(screen.x()) + " " + std::to_string(screen.y()) + " click 1");
}

// The open picker: the shown window of the program other than the main one.
QWidget* OpenPicker(const QWidget* main)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != main && window->isVisible() && DialogShownIn(window) != nullptr) return window;
    }
    return nullptr;
}

QPoint CentreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

// Clicks the row next to the chosen one in the picker's first list and
// waits until the list shows it chosen. The program handles clicks in the
// order the window system delivers them: once this one is handled, every
// click before it is too.
bool ClickedARowOf(QWidget* picker)
{
    for (QListWidget* list : picker->findChildren<QListWidget*>()) {
        if (!list->isVisible() || list->count() < 2) continue;
        const int row = list->currentRow() + 1 < list->count() ? list->currentRow() + 1 : list->currentRow() - 1;
        list->scrollToItem(list->item(row));
        ClickAt(list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center()));
        return WaitUntil([list, row] { return list->currentRow() == row; });
    }
    ADD_FAILURE() << "the picker shows no list of two rows or more";
    return false;
}

// What the window manager knows of the picker, and where it keeps the
// picker when the user clicks the disabled main window, one of its buttons
// and its title bar: above, and the clicks change nothing, checked once a
// later click on the picker shows they have been handled.
void ExpectKeptAboveTheMainWindow(QWidget* picker, MainDialog& sheet, QWidget* main, const std::string& title)
{
    ASSERT_TRUE(WaitUntil([&] { return StackPosition(picker) >= 0; })) << "the picker is not managed";
    EXPECT_EQ(WindowIn("-id " + Hex(picker), "WM_TRANSIENT_FOR"), Hex(main));
    EXPECT_NE(Property(picker, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
    EXPECT_NE(Property(picker, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);
    EXPECT_EQ(TextProperty(picker, "_NET_WM_NAME"), title);

    const QRect frame = main->frameGeometry();
    const QPoint clientSpot = main->mapToGlobal(QPoint(5, 5));
    const QPoint titleBar(frame.left() + 40, (frame.top() + main->geometry().top()) / 2);
    // 筋力's ▽, which either picker leaves in view: strength was raised
    // first, so a click getting through would lower it.
    const QPoint lowerStrength = CentreOf(ui::qt::QtBackend::WidgetOf(*sheet.GetDlgItem(1081)));
    ASSERT_FALSE(picker->frameGeometry().contains(lowerStrength)) << "the picker covers 筋力's ▽";
    const std::string strength = sheet.GetDlgItem(1037)->GetWindowText();
    for (const QPoint& spot : {clientSpot, lowerStrength, titleBar}) {
        ClickAt(spot);
        QTest::qWait(300);
        EXPECT_GT(StackPosition(picker), StackPosition(main)) << "clicked at " << spot.x() << "," << spot.y();
    }
    ASSERT_TRUE(ClickedARowOf(picker)) << "a click on the picker's list was not handled";
    EXPECT_EQ(sheet.GetDlgItem(1037)->GetWindowText(), strength) << "a click on the main window lowered strength";
}

// The active window, the modal window and the focus widget, for a failure.
std::string WhatIsUp()
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    std::string up = "active window " + ActiveWindow() + ", modal window ";
    up += modal != nullptr ? Hex(modal) + " " + modal->windowTitle().toStdString() : "none";
    up += ", focus ";
    up += focus != nullptr ? std::string(focus->metaObject()->className()) + " " +
                                 focus->property("text").toString().toStdString() + " in " + Hex(focus->window())
                           : "none";
    return up;
}

// What a user does, step by step: each step waits until the screen shows
// what it expects (ten seconds at most, for a loaded machine), then acts.
// A timer runs the steps, since an action may open a modal window whose
// loop runs until a later step closes it.
struct UserStep {
    std::string expected;
    std::function<bool()> shown;
    std::function<void()> act;
};

void RunUserSteps(const std::vector<UserStep>& steps)
{
    size_t next = 0;
    bool failed = false;
    QElapsedTimer sinceLast;
    sinceLast.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (next == steps.size() || failed) return;
        if (steps[next].shown()) {
            sinceLast.restart();
            if (steps[next].act) steps[next].act();
            ++next;
        } else if (sinceLast.elapsed() > 10000) {
            ADD_FAILURE() << "not shown: " << steps[next].expected << " (" << WhatIsUp() << ")";
            failed = true;
            // A modal window left open would hold the test inside its loop.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    dialog->reject();
                } else if (ui::Dialog* picker = DialogShownIn(modal)) {
                    picker->EndDialog(ui::IDCANCEL);
                }
            }
        }
    });
    timer.start(50);
    WaitUntil([&] { return next == steps.size() || failed; }, 120000);
}

// Where the placement tests put the main window's frame, in Qt's
// coordinates (even: whole pixels at scale 1.5): where the program put it,
// past the top-left corner of the screen's free area, and past its
// bottom-right corner.
struct MainWindowPlace {
    const char* where;
    bool move;
    QPoint frameAt;
};

std::vector<MainWindowPlace> PlacesOfTheMainWindow(const QWidget* main)
{
    const QRect free = main->screen()->availableGeometry();
    return {
        {"where the program put it", false, {}},
        {"past the top-left corner", true, free.topLeft() - QPoint(300, 200)},
        {"past the bottom-right corner", true, QPoint((free.right() - 200) & ~1, (free.bottom() - 150) & ~1)},
    };
}

// Moves the main window's frame to place (if it is to move); whether the
// window manager has it there, and Qt has heard so.
bool MovedTo(QWidget* main, const MainWindowPlace& place)
{
    if (!place.move) return true;
    main->move(place.frameAt);
    return WaitUntil([&] { return main->frameGeometry().topLeft() == place.frameAt && FramedWhereQtHasIt(main); });
}

// A window of the program the window manager has framed over the main
// window: its frame and the main window's on the screen, and the two
// described for a failure.
struct FramedOverMain {
    QWidget* window;
    QRect frame, mainFrame;
    std::string placed;
};

// At each place of the main window: open opens a modal window over it (and
// returns once that has closed); shown finds the window, and check looks at
// it once the window manager has framed it, then closes it.
void AtEachPlaceOfTheMainWindow(QWidget* main, const std::string& what, const std::function<QWidget*()>& shown,
                                const std::function<void(const MainWindowPlace&, const FramedOverMain&)>& check,
                                const std::function<void()>& open)
{
    ASSERT_TRUE(WaitUntil([&] { return StackPosition(main) >= 0 && FramedWhereQtHasIt(main); }))
        << "the main window is not framed, or not where Qt has it";
    for (const MainWindowPlace& row : PlacesOfTheMainWindow(main)) {
        SCOPED_TRACE(row.where);
        ASSERT_TRUE(MovedTo(main, row)) << "the main window did not move";
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* window = nullptr;
            QRect frame;
            const bool framed = WaitUntil([&] {
                window = shown();
                if (window == nullptr || StackPosition(window) < 0) return false;
                frame = FrameOnScreen(window);
                return !frame.isEmpty();
            });
            if (window == nullptr) FAIL() << "no " << what << " came up";  // ends the modal runs
            seen = true;
            const QRect mainFrame = FrameOnScreen(main);
            EXPECT_TRUE(framed) << "the " << what << " is not framed";
            EXPECT_EQ(WindowIn("-id " + Hex(window), "WM_TRANSIENT_FOR"), Hex(main));
            check(row, {window, frame, mainFrame, what + " " + Describe(frame) + ", its window " + Describe(mainFrame)});
        });
        open();
        EXPECT_TRUE(seen);
    }
}

// A picker of the main window, by its 選択 button: the title the window
// manager is told, and where its screenshot goes.
struct PickerOfTheMainWindow {
    int selectButton;
    std::string title;
    QString screenshot;
};

const PickerOfTheMainWindow kWeaponPicker{1110, " ",
                                          QStringLiteral(SCREENSHOT_DIR "/weapon_picker_over_main_window.png")};
const PickerOfTheMainWindow kArmourPicker{1114, "防具選択",
                                          QStringLiteral(SCREENSHOT_DIR "/armour_picker_over_main_window.png")};

// The main window as the window manager and the user see it, the picker
// opened over it kept above it and closed by Esc, then Esc and the window
// manager's close request in the main window. A test for each picker, in
// a shard of its own: the two in one ran longest of all.
void ExpectThePickerKeptAboveTheDisabledMainWindow(const PickerOfTheMainWindow& p)
{
    MainDialog sheet(nullptr);
    const int result = RunAsMainWindow(sheet, [&](QWidget& mainWindow) {
        QWidget* main = &mainWindow;
        ASSERT_TRUE(WaitUntil([&] { return StackPosition(main) >= 0 && PlacedWhereQtHasIt(main); }))
            << "the main window is not managed, or not where Qt has it";
        EXPECT_EQ(TextProperty(main, "_NET_WM_NAME"), "GLOAMVEIL ミラクス Simulator ver1.3");
        // The labels, read from the program's UTF-8 whatever the locale (筋力
        // among them), each character in a font on the machine.
        bool strengthShown = false;
        for (const QLabel* label : main->findChildren<QLabel*>()) {
            const QFontMetrics metrics(label->font());
            for (const QChar c : label->text()) {
                if (c == QLatin1Char('\n')) continue;
                EXPECT_TRUE(c != QChar::ReplacementCharacter && metrics.inFont(c)) << label->text().toStdString();
            }
            strengthShown = strengthShown || label->text() == QStringLiteral("筋力");
        }
        EXPECT_TRUE(strengthShown) << "no label 筋力";
        EXPECT_NE(Property(main, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos);
        ASSERT_TRUE(ui::user::Click(sheet, 1080));  // strength raised, for ▽ to lower

        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* picker = OpenPicker(main);
            ui::Dialog* dialog = picker != nullptr ? DialogShownIn(picker) : nullptr;
            if (dialog == nullptr) {
                ADD_FAILURE() << "no picker is shown";
                return;
            }
            seen = true;
            ExpectKeptAboveTheMainWindow(picker, sheet, main, p.title);
            const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            EXPECT_TRUE(screen.toImage().save(p.screenshot));

            Xdotool("key Escape");
            if (!WaitUntil([&] { return dialog->IsModalLoopEnded(); })) {
                ADD_FAILURE() << "Esc did not close the picker";
                dialog->EndDialog(ui::IDCANCEL);
            }
        });
        QTest::mouseClick(ui::qt::QtBackend::WidgetOf(*sheet.GetDlgItem(p.selectButton)), Qt::LeftButton);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(main->isEnabled());

        // Esc in the main window leaves the build alone; the window
        // manager's close request ends the program.
        ClickAt(main->mapToGlobal(QPoint(5, 5)));
        // Keys are handled in the order pressed: once Tab has moved the
        // focus, Esc has been handled.
        const QWidget* focus = QApplication::focusWidget();
        Xdotool("key Escape Tab");
        EXPECT_TRUE(WaitUntil([&] { return sheet.IsModalLoopEnded() || QApplication::focusWidget() != focus; }))
            << "Tab did not move the focus";
        EXPECT_FALSE(sheet.IsModalLoopEnded()) << "Esc ended the main window";
        Xdotool("key alt+F4");
        if (!WaitUntil([&] { return sheet.IsModalLoopEnded(); })) {
            ADD_FAILURE() << "the close request did not end the main window";
            sheet.EndDialog(ui::IDOK);  // not the close box's result
        }
    });
    EXPECT_EQ(result, ui::IDCANCEL);
}

}  // namespace

TEST(PickersUnderAWindowManager, TheWeaponPickerStaysAboveTheDisabledMainWindowAndEscClosesIt)
{
    ExpectThePickerKeptAboveTheDisabledMainWindow(kWeaponPicker);
}

TEST(PickersUnderAWindowManager, TheArmourPickerStaysAboveTheDisabledMainWindowAndEscClosesIt)
{
    ExpectThePickerKeptAboveTheDisabledMainWindow(kArmourPicker);
}

namespace {

// Keys as a user presses them, on the main window: the steps made for the
// sheet and its window, run, and the window closed. What is up is read
// from the window manager's active window and Qt's focus widget.
void RunKeysOnTheMainWindow(const std::function<std::vector<UserStep>(MainDialog&, QWidget*)>& stepsFor)
{
    MainDialog sheet(nullptr);
    const int result = RunAsMainWindow(sheet, [&](QWidget& mainWindow) {
        RunUserSteps(stepsFor(sheet, &mainWindow));
        mainWindow.close();
    });
    EXPECT_EQ(result, ui::IDCANCEL);
}

bool IsActive(const QWidget* window) { return ActiveWindow() == Hex(window); }

// A modal window is up over main, the active one.
std::function<bool()> ModalUpOver(QWidget* main)
{
    return [main] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && modal->isVisible() && IsActive(modal) && StackPosition(modal) > StackPosition(main);
    };
}

// No modal window is up, main is active and the focus is on button.
std::function<bool()> FocusBackOn(QWidget* main, QWidget* button)
{
    return [main, button] {
        return QApplication::activeModalWidget() == nullptr && IsActive(main) && QApplication::focusWidget() == button;
    };
}

std::function<void()> Press(const std::string& key)
{
    return [key] { Xdotool("key " + key); };
}

}  // namespace

// 足甲's × clicked, Tab moves the focus on to 選択 of the armour, Space
// opens the picker, Enter confirms it, and the focus is back on 選択 (a
// screenshot shows it), so Space opens it again and Esc closes it.
TEST(PickersUnderAWindowManager, TheFocusReturnsToTheButtonThatOpenedAPicker)
{
    RunKeysOnTheMainWindow([](MainDialog& sheet, QWidget* main) {
        QWidget* selectArmour = ui::qt::QtBackend::WidgetOf(*sheet.GetDlgItem(1114));
        QWidget* clearLegs = ui::qt::QtBackend::WidgetOf(*sheet.GetDlgItem(1130));
        const std::string legsBefore = sheet.GetDlgItem(1095)->GetWindowText();
        return std::vector<UserStep>{
            {"the main window is active", [main] { return IsActive(main) && PlacedWhereQtHasIt(main); },
             [clearLegs] { ClickAt(CentreOf(clearLegs)); }},
            {"足甲's × has the focus", FocusBackOn(main, clearLegs), Press("Tab")},
            {"選択, next in the tab order, has the focus", FocusBackOn(main, selectArmour), Press("space")},
            {"Space opened the armour picker", ModalUpOver(main), Press("Return")},
            {"Enter confirmed the picker and the focus is on 選択",
             [&sheet, main, selectArmour, legsBefore] {
                 return FocusBackOn(main, selectArmour)() && sheet.GetDlgItem(1095)->GetWindowText() != legsBefore;
             },
             [] {
                 QTest::qWait(300);  // the focus drawn
                 const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
                 EXPECT_TRUE(screen.toImage().save(QStringLiteral(SCREENSHOT_DIR "/focus_after_armour_picker.png")));
                 Xdotool("key space");
             }},
            {"Space opened the armour picker again", ModalUpOver(main), Press("Escape")},
            {"Esc closed it and the focus is on 選択", FocusBackOn(main, selectArmour), nullptr},
        };
    });
}

// Save, clicked, opens its file dialog and Esc closes it, the focus back on
// Save, so Space opens it again and Esc closes it.
TEST(PickersUnderAWindowManager, TheFocusReturnsToTheButtonThatOpenedTheSaveDialog)
{
    RunKeysOnTheMainWindow([](MainDialog& sheet, QWidget* main) {
        QWidget* save = ui::qt::QtBackend::WidgetOf(*sheet.GetDlgItem(1132));
        return std::vector<UserStep>{
            {"the main window is active", [main] { return IsActive(main) && PlacedWhereQtHasIt(main); },
             [save] { ClickAt(CentreOf(save)); }},
            {"the Save dialog is up and active", ModalUpOver(main), Press("Escape")},
            {"Esc closed it and the focus is on Save", FocusBackOn(main, save), Press("space")},
            {"Space opened the Save dialog again", ModalUpOver(main), Press("Escape")},
            {"Esc closed it and the focus is on Save", FocusBackOn(main, save), nullptr},
        };
    });
}

// Where the window manager puts the main window: centred on the screen's
// free area as far as it fits, and its frame's top-left corner, with the
// title bar, on the free area whatever its size, where the mouse reaches
// it; what does not fit runs past the bottom and the right. CTest runs this
// at scale 1 and again at 1.5, where the window is taller than the screen.
TEST(WindowsUnderAWindowManager, TheMainWindowKeepsItsTitleBarOnTheScreen)
{
    WithMainWindow([](MainDialog&, QWidget* main) {
        QRect frame;
        ASSERT_TRUE(WaitUntil([&] {
            frame = FrameOnScreen(main);
            return StackPosition(main) >= 0 && !frame.isEmpty();
        })) << "the main window is not framed";
        const QRect client = ClientOnScreen(main), free = WorkArea();
        ASSERT_FALSE(free.isEmpty()) << "the window manager gives no free area";
        const std::string placed = "frame " + Describe(frame) + " on a free area " + Describe(free);
        EXPECT_GE(frame.left(), free.left()) << placed;
        EXPECT_GE(frame.top(), free.top()) << placed;
        // The window is centred by its client area, the frame unknown until
        // the window manager puts it on: off centre by half the frame at most.
        const QPoint off = DoubledOffCentre(frame, free);
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        if (frame.width() <= free.width()) {
            EXPECT_LE(std::abs(off.x()), margins.left() + margins.right() + 2) << placed;
        }
        if (frame.height() <= free.height()) {
            EXPECT_LE(std::abs(off.y()), margins.top() + margins.bottom() + 2) << placed;
        } else {
            EXPECT_EQ(frame.top(), free.top()) << placed;
        }
    });
}

// A message box of the program under the window manager: transient for the
// window it belongs to (so that it stays above that one), centred on that
// window frame and all, as the user sees them, and within the screen when
// that window stands past a corner of it. CTest runs this at scale 1 and
// again at 1.5.
TEST(WindowsUnderAWindowManager, AMessageBoxStandsCentredOnItsWindowAndWithinTheScreen)
{
    WithMainWindow([](MainDialog&, QWidget* main) {
        const QRect free = WorkArea();
        AtEachPlaceOfTheMainWindow(
            main, "box", [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
            [&](const MainWindowPlace& row, const FramedOverMain& box) {
                EXPECT_TRUE(free.contains(box.frame)) << box.placed;
                // openbox itself moves a dialog asked for past the screen's
                // edge back onto it; another window manager need not. The
                // place asked for within a pixel of rounding at scale 1.5.
                const QRect asked = FrameAskedFor(box.window);
                EXPECT_TRUE(free.adjusted(-1, -1, 1, 1).contains(asked))
                    << "asked for " << Describe(asked) << ", " << box.placed;
                if (!row.move) {
                    // Within two pixels of rounding at scale 1.5; a box centred
                    // without either frame stands ten pixels off.
                    const QPoint off = DoubledOffCentre(box.frame, box.mainFrame);
                    EXPECT_LE(std::abs(off.x()), 4) << box.placed;
                    EXPECT_LE(std::abs(off.y()), 4) << box.placed;
                }
                static_cast<QMessageBox*>(box.window)->button(QMessageBox::Ok)->click();
            },
            [] {
                ui::MessageBox("/tmp/x.txt は正しいビルドファイルではないため、読み込みませんでした。",
                               ui::MB_OK | ui::MB_ICONEXCLAMATION);
            });
    });
}

// A picker under the window manager stands where a message box does:
// centred on the main window frame and all, and wholly within the screen
// when the main window stands near its bottom-right corner (the picker is
// pushed up and left, not left running past the edge) or past its top-left
// corner. CTest runs this at scale 1 and again at 1.5, where the armour
// picker is taller than the screen and keeps its title bar at the top.
TEST(WindowsUnderAWindowManager, APickerStandsCentredOnItsWindowAndWithinTheScreen)
{
    WithMainWindow([](MainDialog& sheet, QWidget* main) {
        const QRect free = WorkArea();
        AtEachPlaceOfTheMainWindow(
            main, "picker", [main] { return OpenPicker(main); },
            [&](const MainWindowPlace&, const FramedOverMain& picker) {
                // Wholly on the free area where it fits (the armour picker
                // is taller than the screen at scale 1.5); where it does not,
                // its top-left corner on it. Asked for so, not moved there by
                // openbox alone; within a pixel of rounding at scale 1.5.
                const QRect asked = FrameAskedFor(picker.window);
                for (const QRect& r : {picker.frame, asked}) {
                    const bool isAsked = r != picker.frame;
                    const std::string what = (isAsked ? "asked for " + Describe(asked) + ", " : "") + picker.placed;
                    const int slack = isAsked ? 1 : 0;
                    const bool fitsAcross = r.width() <= free.width(), fitsDown = r.height() <= free.height();
                    EXPECT_GE(r.left(), free.left() - slack) << what;
                    EXPECT_GE(r.top(), free.top() - slack) << what;
                    EXPECT_LE(fitsAcross ? r.right() : r.left(), (fitsAcross ? free.right() : free.left()) + slack)
                        << what;
                    EXPECT_LE(fitsDown ? r.bottom() : r.top(), (fitsDown ? free.bottom() : free.top()) + slack)
                        << what;
                }
                // Centred where the screen's edge does not hold it (within
                // two pixels of rounding at scale 1.5).
                const QPoint off = DoubledOffCentre(picker.frame, picker.mainFrame);
                if (picker.frame.left() > free.left() + 1 && picker.frame.right() < free.right() - 1) {
                    EXPECT_LE(std::abs(off.x()), 4) << picker.placed;
                }
                if (picker.frame.top() > free.top() + 1 && picker.frame.bottom() < free.bottom() - 1) {
                    EXPECT_LE(std::abs(off.y()), 4) << picker.placed;
                }
                DialogShownIn(picker.window)->EndDialog(ui::IDCANCEL);
            },
            [&] { QTest::mouseClick(ui::qt::QtBackend::WidgetOf(*sheet.GetDlgItem(1114)), Qt::LeftButton); });
    });
}

// The Save dialog under the window manager: a dialog of the main window
// (transient for it, so that it stays above it and is listed with it), and
// centred on it frame and all, as the user sees them, with the main window
// moved off the screen's centre first. Where the dialog centred would run
// past the screen's free area (the main window taller than the screen at
// scale 1.5), it stands within that area. CTest runs this at scale 1 and
// again at 1.5.
TEST(WindowsUnderAWindowManager, TheSaveDialogIsADialogOfTheMainWindowCentredOnIt)
{
    WithMainWindow([](MainDialog& sheet, QWidget* main) {
        ASSERT_TRUE(WaitUntil([&] { return StackPosition(main) >= 0 && FramedWhereQtHasIt(main); }))
            << "the main window is not framed, or not where Qt has it";
        const QPoint offCentre = main->frameGeometry().topLeft() + QPoint(120, 40);
        main->move(offCentre);
        ASSERT_TRUE(WaitUntil([&] {
            return main->frameGeometry().topLeft() == offCentre && FramedWhereQtHasIt(main);
        })) << "the main window did not move";
        const QRect free = WorkArea();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QDialog* dialog = nullptr;
            QRect frame;
            const bool framed = WaitUntil([&] {
                dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr || StackPosition(dialog) < 0 || !FramedWhereQtHasIt(dialog)) return false;
                frame = FrameOnScreen(dialog);
                return true;
            });
            if (dialog == nullptr) FAIL() << "no Save dialog came up";  // ends the modal runs
            seen = true;
            const QRect ownerFrame = FrameOnScreen(main);
            const std::string placed = "dialog " + Describe(frame) + ", its window " + Describe(ownerFrame) +
                                       ", free area " + Describe(free);
            EXPECT_TRUE(framed) << "the dialog is not framed";
            EXPECT_EQ(WindowIn("-id " + Hex(dialog), "WM_TRANSIENT_FOR"), Hex(main));
            EXPECT_NE(Property(dialog, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
            QRect centred(QPoint(), frame.size());
            centred.moveCenter(ownerFrame.center());
            // Within two pixels of rounding at scale 1.5, as a message box.
            const QPoint off = DoubledOffCentre(frame, ownerFrame);
            if (centred.left() >= free.left() && centred.right() <= free.right()) {
                EXPECT_LE(std::abs(off.x()), 4) << placed;
            }
            if (centred.top() >= free.top() && centred.bottom() <= free.bottom()) {
                EXPECT_LE(std::abs(off.y()), 4) << placed;
            } else {
                EXPECT_TRUE(free.adjusted(-1, -1, 1, 1).contains(frame)) << placed;
            }
            const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            EXPECT_TRUE(screen.toImage().save(QStringLiteral(SCREENSHOT_DIR "/save_dialog_over_main_window.png")));
            dialog->reject();
        });
        QTest::mouseClick(ui::qt::QtBackend::WidgetOf(*sheet.GetDlgItem(1132)), Qt::LeftButton);
        EXPECT_TRUE(seen);
    });
}
