// Load and save on the real backend (Qt, offscreen): the file dialogs are
// Qt's, the two pickers are made hidden and gone after the load, and the
// save writes what was loaded.
#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "buildfile/cp932.h"
#include "resources/resources.h"
#include "sheet/main_dialog.h"
#include "ui/application.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_backend_impl.h"

namespace {

// Answers the next file dialog with `path` as soon as it is up.
void AnswerFileDialogWith(const QString& path)
{
    QTimer::singleShot(20, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            AnswerFileDialogWith(path);
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // as the "Open" or "Save" button
    });
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
    int argc = 1;
    char name[] = "build_file_qt_test";
    char* argv[] = {name, nullptr};
    ui::UseQtBackend(argc, argv);
    RegisterResources();

    char tmpl[] = "/tmp/build-qt-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    // 騎士 with vitality 16 (two raises), 雷のロングソード+5 and アイアンヘルム+7,
    // written as the program writes it.
    const std::string build =
        "素性\r\n1,騎士\r\n体力\r\n16\r\n記憶力\r\n10\r\n持久力\r\n10\r\n筋力\r\n11\r\n"
        "技量\r\n11\r\n耐久度\r\n10\r\n理力\r\n9\r\n信仰\r\n11\r\n人間性\r\n0\r\n"
        "強化\r\n2,0,0\r\n指輪１\r\n0,-\r\n指輪２\r\n0,-\r\n"
        "右手武器１\r\n1,1,1,5,雷のロングソード+5\r\n右手武器２\r\n-1,-1,-1,-1,-\r\n"
        "左手武器１\r\n-1,-1,-1,-1,-\r\n左手武器２\r\n-1,-1,-1,-1,-\r\n"
        "防具：頭\r\n0,7,アイアンヘルム+7\r\n防具：体\r\n-1,0,\r\n防具：手甲\r\n-1,0,\r\n"
        "防具：足甲\r\n-1,0,\r\n";
    const std::string bytes = buildfile::Utf8ToCp932(build).value();
    const std::string loadPath = dir + "/knight.txt", savePath = dir + "/saved.txt";
    std::ofstream(loadPath, std::ios::binary) << bytes;

    MainDialog dialog(nullptr);
    ui::SetMainWindow(&dialog);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* load = ui::qt::QtBackend::WidgetOf(*dialog.GetDlgItem(1134));
        QWidget* save = ui::qt::QtBackend::WidgetOf(*dialog.GetDlgItem(1132));
        QWidget* window = ui::qt::QtBackend::WidgetOf(dialog);
        if (load == nullptr || save == nullptr) {
            ADD_FAILURE() << "no Save or Load button on screen";
            window->close();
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
        window->close();
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    EXPECT_TRUE(ran);
    ui::SetMainWindow(nullptr);
    std::system(("rm -rf '" + dir + "'").c_str());
}
