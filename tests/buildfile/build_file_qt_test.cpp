// Load and save on the real backend (Qt, offscreen): the file dialogs are
// Qt's, the two pickers are made hidden and gone after the load, and the
// save writes what was loaded; a pipe or a folder is refused at once.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "buildfile/cp932.h"
#include "sheet/main_dialog.h"
#include "tests/qt_when_shown.h"
#include "tests/sheet/main_window_qt_support.h"

namespace {

// Answers the next file dialog with `path` as soon as it is up.
void AnswerFileDialogWith(const QString& path)
{
    WhenShown<QFileDialog>([path](QFileDialog* dialog) {
        dialog->selectFile(path);
        if (QFileInfo(path).isDir()) {
            // Qt's own "Open" button goes into a folder rather than return it;
            // the dialog ends accepted with the folder named, as a dialog
            // that does return one would.
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
            return;
        }
        static_cast<QDialog*>(dialog)->accept();  // as the "Open" or "Save" button
    });
}

// Presses OK in the next message box as soon as it is up, keeping its text
// and icon.
void AnswerMessageBox(QString* text, QMessageBox::Icon* icon)
{
    WhenShown<QMessageBox>([text, icon](QMessageBox* box) {
        *text = box->text();
        *icon = box->icon();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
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
