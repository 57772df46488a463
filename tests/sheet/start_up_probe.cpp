// One start-up, measured in a process of its own: `start_up_probe main`
// builds and shows the program's main window on the Qt backend; `start_up_probe
// plain` builds and shows a plain Qt dialog with the same widgets (the main
// window's and its eight panels' templates, the same texts, items and font),
// made directly, without the dialog layer. Both run on whatever platform
// QT_QPA_PLATFORM names (the benchmark asks for offscreen).
//
// Prints one line once the window is on screen and painted:
//   visible_us=N max_rss_kb=N widgets=N QLineEdit=N QComboBox=N ...
// visible_us runs from just before the application object is made (the same
// point for both; the main window's start loads Qt's Japanese translation
// on the way) to the painted window; max_rss_kb is the process's peak.
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "resources/resources.h"
#include "resources/sheet_templates.h"
#include "sheet/main_dialog.h"
#include "sheet/model/ring_table.h"
#include "sheet/model/starting_class_table.h"
#include "ui/application.h"
#include "ui/qt/dialog_font.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_backend_impl.h"

namespace {

// Dialog units to pixels with the font's base units.
struct Units {
    ui::DialogBaseUnits base;
    QRect Map(int x, int y, int width, int height) const
    {
        auto h = [&](int v) { return static_cast<int>(std::lround(v * base.x / 4.0)); };
        auto v = [&](int d) { return static_cast<int>(std::lround(d * base.y / 8.0)); };
        return QRect(h(x), v(y), h(width), v(height));
    }
};

// The widgets of one template inside parent, of the kinds the Qt backend
// makes, with Qt's own look; combos hold the sheet's items.
void AddControls(const ui::DialogTemplate& t, const Units& units, QWidget* parent,
                 std::vector<QRect>* frames)
{
    for (const ui::ControlTemplate& c : t.controls) {
        const QRect rect = units.Map(c.x, c.y, c.width, c.height);
        const QString text = QString::fromStdString(c.text);
        QWidget* widget = nullptr;
        switch (c.kind) {
        case ui::ControlKind::Static:
            if (c.styles & ui::kBlackFrame) {
                auto* frame = new QFrame(parent);
                frame->setFrameShape(QFrame::Box);
                if (frames) frames->push_back(rect);
                widget = frame;
            } else {
                widget = new QLabel(text, parent);
            }
            break;
        case ui::ControlKind::Edit:
            if (c.styles & ui::kMultiLine)
                widget = new QPlainTextEdit(parent);
            else
                widget = new QLineEdit(parent);
            break;
        case ui::ControlKind::PushButton:
            widget = new QPushButton(text, parent);
            break;
        case ui::ControlKind::ListBox:
            widget = new QListWidget(parent);
            break;
        case ui::ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable((c.styles & ui::kDropDown) != 0);
            if (c.id == 1004) {
                for (const char* name : ClassNames()) combo->addItem(QString::fromUtf8(name));
            } else {
                combo->addItem(QString::fromUtf8(kNoRingText));
                for (const RingEntry& ring : RingTable()) combo->addItem(QString::fromStdString(ring.name));
            }
            widget = combo;
            break;
        }
        case ui::ControlKind::GroupBox:
            widget = new QGroupBox(text, parent);
            break;
        }
        widget->setGeometry(rect);
    }
}

QWidget* BuildPlainDialog()
{
    const ui::DialogTemplate& main = MainDialogTemplate();
    const QFont font = ui::qt::DialogFont(main.fontName, main.fontPointSize);
    const Units units{ui::qt::BaseUnitsOf(font)};
    auto* dialog = new QDialog;
    dialog->setFont(font);
    dialog->setWindowTitle(QString::fromStdString(main.caption));
    dialog->setFixedSize(units.Map(0, 0, main.width, main.height).size());
    std::vector<QRect> frames;
    AddControls(main, units, dialog, &frames);
    // Four weapon panels, then four armour panels, over the frames in order.
    for (size_t i = 0; i < frames.size(); ++i) {
        auto* panel = new QWidget(dialog);
        panel->setAutoFillBackground(true);
        panel->setGeometry(frames[i]);
        AddControls(i < 4 ? WeaponPanelTemplate() : ArmourPanelTemplate(), units, panel, nullptr);
    }
    return dialog;
}

// The first Qt class a widget is, past classes of our own that add no
// meta-object (they report their Qt base's name).
std::map<std::string, int> CountKinds(QWidget* window, int* total)
{
    std::map<std::string, int> counts;
    const auto children = window->findChildren<QWidget*>();
    *total = static_cast<int>(children.size());
    for (QWidget* w : children) {
        const QMetaObject* meta = w->metaObject();
        while (meta->superClass() && std::strncmp(meta->className(), "Q", 1) != 0) meta = meta->superClass();
        ++counts[meta->className()];
    }
    return counts;
}

void WaitUntilPainted(QWidget* window)
{
    QElapsedTimer limit;
    limit.start();
    while ((window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) &&
           limit.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QApplication::processEvents();  // the pending paint
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "main" && mode != "plain") {
        std::fprintf(stderr, "usage: %s main|plain\n", argv[0]);
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<MainDialog> sheet;
    std::unique_ptr<QWidget> plain;
    QWidget* window = nullptr;
    if (mode == "main") {
        ui::UseQtBackend(argc, argv);
        RegisterResources();
        sheet = std::make_unique<MainDialog>(nullptr);
        ui::SetMainWindow(sheet.get());
        if (!sheet->Create(kMainDialogTemplateId, nullptr)) return 1;
        sheet->ShowWindow(ui::SW_SHOW);
        window = ui::qt::QtBackend::WidgetOf(*sheet);
    } else {
        new QApplication(argc, argv);  // lives as long as the process
        RegisterResources();
        plain.reset(BuildPlainDialog());
        plain->show();
        window = plain.get();
    }
    WaitUntilPainted(window);
    const qint64 visibleUs = clock.nsecsElapsed() / 1000;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    int total = 0;
    const auto counts = CountKinds(window, &total);
    std::printf("visible_us=%lld max_rss_kb=%ld widgets=%d", static_cast<long long>(visibleUs), usage.ru_maxrss,
                total);
    for (const char* kind : {"QLineEdit", "QComboBox", "QListWidget", "QPushButton", "QLabel", "QFrame",
                             "QGroupBox", "QPlainTextEdit"}) {
        auto it = counts.find(kind);
        std::printf(" %s=%d", kind, it == counts.end() ? 0 : it->second);
    }
    std::printf("\n");
    std::fflush(stdout);
    // The measure is taken; the teardown is not part of it.
    std::_Exit(0);
}
