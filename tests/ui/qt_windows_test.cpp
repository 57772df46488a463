// How the Qt backend's windows meet a window manager and the user's eye: an
// owned window is a dialog kept above its owner and stands centred on it,
// within the screen; a modal run is marked modal, an empty caption stays
// empty, edits show the start of their text, framed boxes and dropped lists
// show their texts whole, and the dialogs Qt draws for the program speak
// Japanese.
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>

#include "tests/qt_list_click.h"
#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/test_templates.h"
#include "ui/application.h"
#include "ui/backend.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include "ui/message_box.h"
#include "ui/message_map.h"
#include "ui/qt/qt_backend_impl.h"
#include "ui/qt/window_placement.h"
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

QWidget* WidgetOf(const Window& window) { return qt::QtBackend::WidgetOf(window); }

class QtWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartQt("ui_qt_windows_test");
    RegisterTestTemplates();
  }
  void TearDown() override { headless::UseHeadlessBackend(); }

  // Runs body inside a modal run of a dialog owned by owner, then ends it.
  static void InsideModal(Dialog& modal, const std::function<void()>& body) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      body();
      modal.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_TRUE(ran);
  }
};

class CaptionlessDialog : public Dialog {
 public:
  explicit CaptionlessDialog(Dialog* owner) : Dialog(kFormTemplate, owner) {}
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    SetWindowText("");
    return true;
  }
};

TEST_F(QtWindowsTest, AnOwnedWindowIsADialogAboveItsOwnerAndModalWhileItRuns) {
  Dialog owner(kFormTemplate);
  ASSERT_TRUE(owner.Create(kFormTemplate));
  owner.ShowWindow(SW_SHOW);
  QWidget* ownerWidget = WidgetOf(owner);
  ASSERT_NE(ownerWidget, nullptr);
  EXPECT_EQ(ownerWidget->windowType(), Qt::Window);
  EXPECT_EQ(ownerWidget->windowModality(), Qt::NonModal);
  EXPECT_EQ(ownerWidget->windowTitle(), QStringLiteral("フォーム"));

  Dialog modal(kListTemplate, &owner);
  InsideModal(modal, [&] {
    QWidget* widget = WidgetOf(modal);
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->windowHandle(), nullptr);
    EXPECT_EQ(widget->windowType(), Qt::Dialog);
    EXPECT_EQ(widget->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(widget->windowHandle()->transientParent(), ownerWidget->windowHandle());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("一覧"));
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_TRUE(ownerWidget->isEnabled()) << "the owner is drawn as it is, not greyed";
  });

  // A hidden window made for its figures belongs to its owner too, but
  // blocks nothing.
  Dialog hidden(kHiddenPopupTemplate, &owner);
  ASSERT_TRUE(hidden.Create(kHiddenPopupTemplate, &owner));
  EXPECT_EQ(WidgetOf(hidden)->windowType(), Qt::Dialog);
  EXPECT_EQ(WidgetOf(hidden)->windowModality(), Qt::NonModal);
  EXPECT_FALSE(WidgetOf(hidden)->isVisible());
  hidden.DestroyWindow();
  owner.DestroyWindow();
}

// "x,y wxh", for a failure.
std::string Describe(const QRect& r) {
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// How far the middle of inner stands from the middle of outer across and
// down, doubled: a pixel of rounding on one side is one unit.
QPoint DoubledOffCentre(const QRect& inner, const QRect& outer) {
  return QPoint(inner.left() + inner.right() - outer.left() - outer.right(),
                inner.top() + inner.bottom() - outer.top() - outer.bottom());
}

// A window of the program, shown modal or made hidden, stands centred on
// its owner wherever the owner stands, and wholly on the screen's free area:
// an owner near an edge or past a corner pushes it only as far as needed.
TEST_F(QtWindowsTest, AnOwnedWindowStandsCentredOnItsOwnerAndWhollyOnTheScreen) {
  Dialog owner(kFormTemplate);
  ASSERT_TRUE(owner.Create(kFormTemplate));
  owner.ShowWindow(SW_SHOW);
  QWidget* ownerWidget = WidgetOf(owner);
  const QRect free = ownerWidget->screen()->availableGeometry();
  const struct {
    const char* where;
    QPoint ownerAt;    // the owner's frame's corner
    bool pushedLeft, pushedUp, pushedRight, pushedDown;
  } rows[] = {
      {"off the middle of the screen", free.topLeft() + QPoint(10, 20), false, false, false, false},
      {"near the bottom-right corner", free.bottomRight() - QPoint(150, 100), true, true, false, false},
      {"near the right edge", QPoint(free.right() - 150, free.top() + 30), true, false, false, false},
      {"past the top-left corner", free.topLeft() - QPoint(300, 250), false, false, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.where);
    ownerWidget->move(row.ownerAt);
    ASSERT_EQ(ownerWidget->frameGeometry().topLeft(), row.ownerAt);
    const QRect ownerFrame = ownerWidget->frameGeometry();
    auto expectPlaced = [&](const QWidget* window) {
      const QRect frame = window->frameGeometry();
      const std::string placed = "frame " + Describe(frame) + ", owner " + Describe(ownerFrame) + ", free area " +
                                 Describe(free);
      EXPECT_TRUE(free.contains(frame)) << placed;
      const QPoint off = DoubledOffCentre(frame, ownerFrame);
      if (row.pushedLeft) {
        EXPECT_EQ(frame.right(), free.right()) << placed;
      } else if (row.pushedRight) {
        EXPECT_EQ(frame.left(), free.left()) << placed;
      } else {
        EXPECT_LE(std::abs(off.x()), 1) << placed;
      }
      if (row.pushedUp) {
        EXPECT_EQ(frame.bottom(), free.bottom()) << placed;
      } else if (row.pushedDown) {
        EXPECT_EQ(frame.top(), free.top()) << placed;
      } else {
        EXPECT_LE(std::abs(off.y()), 1) << placed;
      }
    };
    Dialog modal(kListTemplate, &owner);
    InsideModal(modal, [&] { expectPlaced(WidgetOf(modal)); });
    Dialog hidden(kHiddenPopupTemplate, &owner);
    ASSERT_TRUE(hidden.Create(kHiddenPopupTemplate, &owner));
    expectPlaced(WidgetOf(hidden));
    hidden.DestroyWindow();
  }
  owner.DestroyWindow();
}

// The rule itself for what the program's windows cannot show offscreen: a
// frame the window manager puts around a window counts, the main window
// (no owner) stands centred on the free area, and a window larger than the
// free area keeps its frame's top-left corner, with its title bar, on it.
TEST_F(QtWindowsTest, AWindowTooLargeForTheScreenKeepsItsTitleBarOnIt) {
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const QMargins frame(4, 24, 4, 4);
  const struct {
    const char* what;
    QSize size;
    bool fitsAcross, fitsDown;
  } rows[] = {
      {"a window that fits", QSize(200, 100), true, true},
      {"wider and taller than the free area", free.size() + QSize(100, 50), false, false},
      {"as tall as the free area, its frame too tall", QSize(200, free.height()), true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const QRect placed = qt::PlaceOfWindow(row.size, frame, nullptr);
    const std::string where = "frame " + Describe(placed) + ", free area " + Describe(free);
    EXPECT_EQ(placed.size(), row.size.grownBy(frame));
    const QPoint off = DoubledOffCentre(placed, free);
    if (row.fitsAcross) {
      EXPECT_LE(std::abs(off.x()), 1) << where;
    } else {
      EXPECT_EQ(placed.left(), free.left()) << where;
    }
    if (row.fitsDown) {
      EXPECT_LE(std::abs(off.y()), 1) << where;
    } else {
      EXPECT_EQ(placed.top(), free.top()) << where;
    }
  }
}

// Counts the clicks on its "適用".
class ClickCounter : public Dialog {
 public:
  ClickCounter() : Dialog(kFormTemplate) {}
  int clicks = 0;
  const MessageMap& GetMessageMap() const override {
    static const MessageMap map(Dialog::GetMessageMap(), {MapClicked(kApply, &ClickCounter::OnApply)});
    return map;
  }

 private:
  void OnApply() { ++clicks; }
};

// A window the layer disables (here with no modal window over it) is drawn
// as it is, a control the program disabled greyed as ever, and takes no
// click, key or close request until it is enabled again.
TEST_F(QtWindowsTest, ADisabledWindowIsDrawnAsItIsAndTakesNoInput) {
  ClickCounter form;
  ASSERT_TRUE(form.Create(kFormTemplate));
  form.ShowWindow(SW_SHOW);
  form.GetDlgItem(kOther)->EnableWindow(false);
  form.EnableWindow(false);
  QWidget* window = WidgetOf(form);
  auto* apply = qobject_cast<QPushButton*>(WidgetOf(*form.GetDlgItem(kApply)));
  auto* edit = qobject_cast<QLineEdit*>(WidgetOf(*form.GetDlgItem(kTextEdit)));
  ASSERT_NE(apply, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_TRUE(apply->isEnabled());
  EXPECT_NE(apply->palette().currentColorGroup(), QPalette::Disabled);
  EXPECT_NE(edit->palette().currentColorGroup(), QPalette::Disabled);
  EXPECT_EQ(WidgetOf(*form.GetDlgItem(kOther))->palette().currentColorGroup(), QPalette::Disabled);

  QTest::mousePress(apply, Qt::LeftButton);
  EXPECT_FALSE(apply->isDown()) << "the button went down";
  QTest::mouseRelease(apply, Qt::LeftButton);
  QTest::mouseClick(apply, Qt::LeftButton);
  QTest::keyClick(apply, Qt::Key_Space);
  QTest::keyClicks(edit, QStringLiteral("12"));
  QTest::keyClick(window, Qt::Key_Escape);
  QCloseEvent close;
  QApplication::sendEvent(window, &close);
  EXPECT_EQ(form.clicks, 0);
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(form.GetDlgItem(kTextEdit)->GetWindowText(), "");
  EXPECT_TRUE(form.IsWindowVisible()) << "Esc or the close request reached the dialog";

  form.EnableWindow(true);
  QTest::mouseClick(apply, Qt::LeftButton);
  QTest::keyClicks(edit, QStringLiteral("12"));
  EXPECT_EQ(form.clicks, 1);
  EXPECT_EQ(form.GetDlgItem(kTextEdit)->GetWindowText(), "12");
  form.DestroyWindow();
}

TEST_F(QtWindowsTest, AnEmptyCaptionShowsNoTextNotTheProgramsName) {
  Dialog owner(kFormTemplate);
  ASSERT_TRUE(owner.Create(kFormTemplate));
  owner.ShowWindow(SW_SHOW);
  CaptionlessDialog modal(&owner);
  InsideModal(modal, [&] {
    QWidget* widget = WidgetOf(modal);
    ASSERT_NE(widget->windowHandle(), nullptr);
    // Qt would put the program's name into an empty title.
    EXPECT_TRUE(widget->windowTitle().trimmed().isEmpty()) << widget->windowTitle().toStdString();
    EXPECT_FALSE(widget->windowTitle().isEmpty());
    EXPECT_TRUE(widget->windowHandle()->title().trimmed().isEmpty());
    EXPECT_EQ(modal.Caption(), "");
  });
  owner.DestroyWindow();
}

// A narrow figure box as the sheet has them (9 dialog units, two digits on
// the template's font), a framed name box and a plain edit.
constexpr int kBoxesTemplate = 9101;
constexpr int kFigureBox = 300, kNameBox = 301, kPlainEdit = 302;

void RegisterBoxesTemplate() {
  DialogTemplate boxes{kBoxesTemplate, 0, 0, 120, 60, "枠", "ＭＳ Ｐゴシック", 9, kPopup | kCaption, {}};
  boxes.controls = {
      {ControlKind::Edit, kFigureBox, "", 60, 5, 9, 12, kReadOnly | kAlignRight | kStaticEdge},
      {ControlKind::Edit, kNameBox, "", 5, 20, 60, 12, kReadOnly | kStaticEdge},
      {ControlKind::Edit, kPlainEdit, "", 5, 35, 60, 12, 0},
  };
  RegisterDialogTemplate(boxes);
}

QRect QRectOf(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// An edit given more text than it can show shows the beginning, as the
// user reads a name, and keeps its box.
TEST_F(QtWindowsTest, EditsShowTheirTextFromTheStart) {
  RegisterBoxesTemplate();
  Dialog form(kBoxesTemplate);
  ASSERT_TRUE(form.Create(kBoxesTemplate));
  form.ShowWindow(SW_SHOW);
  const std::string longName = "神聖のバルデルの刺突直剣+10";
  for (int id : {kNameBox, kPlainEdit}) {
    SCOPED_TRACE(id);
    Control* control = form.GetDlgItem(id);
    control->SetWindowText(longName);
    auto* edit = qobject_cast<QLineEdit*>(WidgetOf(*control));
    ASSERT_NE(edit, nullptr);
    ASSERT_LT(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()));
    EXPECT_EQ(edit->text(), QString::fromStdString(longName));
    EXPECT_EQ(edit->geometry(), QRectOf(control->Placement()));
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_LT(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), edit->fontMetrics().averageCharWidth());
  }
  form.DestroyWindow();
}

// A figure is never cut: its box widens to the left as far as the figure
// needs, and returns to its place for a figure that fits.
TEST_F(QtWindowsTest, AFigureBoxShowsItsFigureWhole) {
  RegisterBoxesTemplate();
  Dialog form(kBoxesTemplate);
  ASSERT_TRUE(form.Create(kBoxesTemplate));
  form.ShowWindow(SW_SHOW);
  Control* box = form.GetDlgItem(kFigureBox);
  QWidget* widget = WidgetOf(*box);
  const QRect placed = QRectOf(box->Placement());
  const struct {
    std::string figure;
    bool fitsThePlacedBox;
  } cases[] = {{"6", true}, {"12", false}, {"99.36", false}, {"-1", true}, {"0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.figure);
    box->SetWindowText(c.figure);
    const int textWidth = widget->fontMetrics().horizontalAdvance(QString::fromStdString(c.figure));
    EXPECT_GE(widget->width(), textWidth + 2 + 2) << "border and a pixel each side";
    EXPECT_EQ(widget->geometry().right(), placed.right());
    EXPECT_EQ(widget->geometry().top(), placed.top());
    EXPECT_EQ(widget->geometry().height(), placed.height());
    if (c.fitsThePlacedBox) {
      EXPECT_EQ(widget->geometry(), placed);
    } else {
      EXPECT_LT(widget->geometry().left(), placed.left());
    }
  }
  form.DestroyWindow();
}

// Four drop lists, each with a neighbour on its row (a rule line of ―, one
// of ｜, a label still empty, a frame) and a label further right.
constexpr int kRowsTemplate = 9102;
constexpr int kRowList = 400, kRowNeighbour = 410, kRowEnd = 420;

void RegisterRowsTemplate() {
  DialogTemplate rows{kRowsTemplate, 0, 0, 120, 90, "行", "ＭＳ Ｐゴシック", 9, kPopup | kCaption, {}};
  const struct {
    const char* text;
    unsigned styles;
  } neighbours[] = {{"―", 0}, {"｜\n｜", 0}, {"", 0}, {"", kBlackFrame}};
  for (int row = 0; row < 4; ++row) {
    const int y = 5 + 20 * row;
    rows.controls.push_back({ControlKind::ComboBox, kRowList + row, "", 5, y, 30, 60, kDropDownList | kVScroll});
    rows.controls.push_back({ControlKind::Static, kRowNeighbour + row, neighbours[row].text, 40, y, 8, 16,
                             neighbours[row].styles});
    rows.controls.push_back({ControlKind::Static, kRowEnd + row, "止", 80, y, 20, 8, 0});
  }
  RegisterDialogTemplate(rows);
}

// A closed list too narrow for its text widens up to the next control on
// its row. A rule line is none: the box grows over it, drawn above it. A
// label still empty and a frame are: the box stops short of them, so it
// never covers a panel's frame.
TEST_F(QtWindowsTest, AClosedListWidensOverARuleLineButNotOverAnEmptyLabelOrAFrame) {
  RegisterRowsTemplate();
  Dialog form(kRowsTemplate);
  ASSERT_TRUE(form.Create(kRowsTemplate));
  form.ShowWindow(SW_SHOW);
  const struct {
    int row;
    const char* neighbour;
    bool growsOver;
  } cases[] = {{0, "―", true}, {1, "｜", true}, {2, "an empty label", false}, {3, "a frame", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.neighbour);
    Control* list = form.GetDlgItem(kRowList + c.row);
    list->AddString("静かに眠る竜印の指輪と貪欲な金の蛇の指輪");
    list->SetCurSel(0);
    QWidget* box = WidgetOf(*list);
    QWidget* neighbour = WidgetOf(*form.GetDlgItem(kRowNeighbour + c.row));
    ASSERT_GT(box->width(), QRectOf(list->Placement()).width()) << "the box did not widen";
    const int stop = c.growsOver ? QRectOf(form.GetDlgItem(kRowEnd + c.row)->Placement()).left()
                                 : QRectOf(form.GetDlgItem(kRowNeighbour + c.row)->Placement()).left();
    EXPECT_EQ(box->geometry().right(), stop - 1);
    if (c.growsOver) {
      const QObjectList& stacking = box->parentWidget()->children();
      EXPECT_GT(stacking.indexOf(box), stacking.indexOf(neighbour)) << "the rule line is drawn over the box";
    }
  }
  form.DestroyWindow();
}

// A dropped list shows every item whole, however narrow its closed box:
// the plain drop list and the one with an edit alike.
TEST_F(QtWindowsTest, DroppedListsShowEveryItemWhole) {
  Dialog lists(kListTemplate);
  ASSERT_TRUE(lists.Create(kListTemplate));
  lists.ShowWindow(SW_SHOW);
  const std::string longest = "ハベルの指輪とクロムの誓約の指輪と寵愛と加護の指輪";
  for (int id : {kDropList, kEditCombo}) {
    SCOPED_TRACE(id);
    Control* control = lists.GetDlgItem(id);
    control->AddString("-");
    control->AddString(longest);
    control->AddString("鉄の加護の指輪");
    auto* combo = qobject_cast<QComboBox*>(WidgetOf(*control));
    ASSERT_NE(combo, nullptr);
    ASSERT_LT(combo->width(), combo->fontMetrics().horizontalAdvance(QString::fromStdString(longest)));
    combo->showPopup();
    QApplication::processEvents();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view->isVisible());
    // The view elides nothing when its text area takes the widest item.
    EXPECT_GE(view->viewport()->width(), view->sizeHintForColumn(0));
    for (int row = 0; row < combo->count(); ++row) {
      EXPECT_GE(view->viewport()->width(), view->sizeHintForIndex(view->model()->index(row, 0)).width());
    }
    combo->hidePopup();
  }
  lists.DestroyWindow();
}

// A window closed by a key the user pressed in it is deleted only after
// that key is handled, so its widgets outlive the dialog; what the window
// system still sends them then (the window manager moving it, a close
// request, a key, a repaint, a key or a click in its list, a key in its
// combo box) must not reach the dialog and controls that are gone.
TEST_F(QtWindowsTest, AWindowOutlivingItsDialogPassesNothingOn) {
  Dialog owner(kFormTemplate);
  bool checked = false;
  QTimer::singleShot(0, [&] {
    // As a picker opened by a button of the main window and closed by Esc:
    // the whole modal run lies inside the click's handling.
    QPointer<QWidget> left, list, combo;
    static_cast<qt::QtBackend&>(CurrentBackend()).Input([&] {
      Dialog modal(kListTemplate, &owner);
      QTimer::singleShot(0, [&] {
        for (int id : {kList, kDropList}) {
          for (const char* item : {"短剣", "直剣", "大剣"}) modal.GetDlgItem(id)->AddString(item);
        }
        left = WidgetOf(modal);
        list = WidgetOf(*modal.GetDlgItem(kList));
        combo = WidgetOf(*modal.GetDlgItem(kDropList));
        QTest::keyClick(left, Qt::Key_Escape);
      });
      EXPECT_EQ(modal.DoModal(), IDCANCEL);
    });
    if (!left.isNull() && !list.isNull() && !combo.isNull()) {
      checked = true;
      // Shown again, so that it takes input and paints as on a screen.
      // (Events are handled, but not the deferred deletion, which the
      // waits of QTest would do.)
      left->show();
      QApplication::processEvents();
      ASSERT_FALSE(left.isNull() || list.isNull() || combo.isNull()) << "deleted while shown";
      EXPECT_TRUE(left->windowHandle() != nullptr && left->windowHandle()->isExposed()) << "a repaint paints";
      QMoveEvent moved(QPoint(10, 10), QPoint(0, 0));
      QApplication::sendEvent(left, &moved);
      QCloseEvent close;
      QApplication::sendEvent(left, &close);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(left, &enter);
      QTest::keyClick(list, Qt::Key_Down);
      ClickListRow(list, 2);
      QTest::keyClick(combo, Qt::Key_Down);
      left->repaint();
      left->hide();
    }
    owner.EndDialog(IDOK);
  });
  EXPECT_EQ(owner.DoModal(), IDOK);
  EXPECT_TRUE(checked) << "the widgets went at once; nothing was checked";
}

// A dialog that closes its window when the user picks in its list or its
// combo box.
class ClosesOnSelection : public Dialog {
 public:
  ClosesOnSelection() : Dialog(kListTemplate) {}
  const MessageMap& GetMessageMap() const override {
    static const MessageMap map(Dialog::GetMessageMap(), {
        MapNotify(LBN_SELCHANGE, kList, &ClosesOnSelection::OnSelection),
        MapNotify(CBN_SELCHANGE, kDropList, &ClosesOnSelection::OnSelection),
    });
    return map;
  }

 private:
  void OnSelection() { DestroyWindow(); }
};

// The window, and with it the control the user picked in, goes while the
// selection is handled; the backend touches the control no more after.
TEST_F(QtWindowsTest, ASelectionThatClosesItsWindowTouchesNothingAfter) {
  for (int id : {kList, kDropList}) {
    SCOPED_TRACE(id);
    ClosesOnSelection dialog;
    ASSERT_TRUE(dialog.Create(kListTemplate));
    dialog.ShowWindow(SW_SHOW);
    for (const char* item : {"短剣", "直剣", "大剣"}) dialog.GetDlgItem(id)->AddString(item);
    QWidget* widget = WidgetOf(*dialog.GetDlgItem(id));
    if (id == kList) {
      ClickListRow(widget, 1);
    } else {
      QTest::keyClick(widget, Qt::Key_Down);
    }
    EXPECT_FALSE(dialog.HasWindow());
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Qt's own dialogs for the program: the Save dialog and a question.
TEST_F(QtWindowsTest, TheSaveDialogAndQuestionsSpeakJapanese) {
  QString title;
  QStringList buttons;
  QStringList labels;
  WhenShown([&](QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
    for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(dialog->grab().toImage().save(QStringLiteral(PLANNER_TEST_OUTPUT_DIR "/save_dialog.png")));
    dialog->reject();
  });
  FileDialog save(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "グロームヴェイルミラクスSimファイル(*.txt)|*.txt|");
  save.initialDir = ::testing::TempDir();
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  EXPECT_EQ(title, QStringLiteral("名前を付けて保存"));
  const QString allButtons = buttons.join('|');
  EXPECT_TRUE(allButtons.contains(QStringLiteral("保存"))) << allButtons.toStdString();
  EXPECT_TRUE(allButtons.contains(QStringLiteral("キャンセル"))) << allButtons.toStdString();
  EXPECT_TRUE(labels.join('|').contains(QStringLiteral("ファイル名"))) << labels.join('|').toStdString();

  QStringList answers;
  WhenShown([&](QWidget* shown) {
    auto* box = qobject_cast<QMessageBox*>(shown);
    ASSERT_NE(box, nullptr);
    answers << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(MessageBox("上書きしますか?", "確認", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(answers.size(), 2);
  EXPECT_TRUE(answers[0].contains(QStringLiteral("はい"))) << answers[0].toStdString();
  EXPECT_TRUE(answers[1].contains(QStringLiteral("いいえ"))) << answers[1].toStdString();
}

}  // namespace
}  // namespace ui::testing
