#include "ui/qt/qt_backend.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/dialog_template.h"
#include "ui/modal_owner.h"
#include "ui/qt/combo_widget.h"
#include "ui/qt/dialog_font.h"
#include "ui/qt/dialog_widget.h"
#include "ui/qt/file_dialog/file_dialog_widget.h"
#include "ui/qt/framed_edit.h"
#include "ui/qt/japanese_dialogs.h"
#include "ui/qt/list_widget.h"
#include "ui/qt/message_box.h"
#include "ui/qt/qt_backend_impl.h"
#include "ui/qt/start_up.h"
#include "ui/qt/window_placement.h"
#include "ui/user_input.h"

// Font configuration, which Qt loads, keeps caches for the life of the
// process, and so does the session bus library Qt uses on an X desktop; a
// build with LeakSanitizer must not count them as leaks. Nor the watcher of
// the desktop-portal question that Qt's X platform (6.8) asks at its start:
// Qt deletes it only when the answer comes, and an application object
// deleted before that (no session bus, as in the tests) leaves it behind.
// Every program and test linking this backend gets the hook (and must not
// define its own).
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:QGenericUnixServices\n";
}
#endif

namespace ui {

void UseQtBackend(int& argc, char** argv) {
  if (QApplication::instance() == nullptr) {
    qt::MakeApplication(argc, argv);
    // The program speaks Japanese whatever the user's locale, and so do the
    // dialogs Qt draws for it (file dialogs, the buttons of its questions).
    qt::SpeakJapaneseInQtDialogs();
  }
  // The program ends when its main window's modal run returns; Qt must not
  // end event loops of its own accord when a last window goes.
  QApplication::setQuitOnLastWindowClosed(false);
  SetBackend(std::make_unique<qt::QtBackend>());
}

void EndQtBackend() {
  if (QApplication::instance() == nullptr) return;
  // A window destroyed during input waits for a deferred delete; its widgets
  // go here while the backend they were made by is still there. Outside
  // every event loop, as here, this sends every deferred delete there is,
  // whatever loop it was asked in.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetBackend(nullptr);
  qt::EndApplication();
}

namespace qt {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Qt puts the program's name into a window whose title is empty; a dialog
// without a caption shows an empty title bar, so it gets a lone space.
QString TitleOf(const Dialog& dialog) {
  return dialog.Caption().empty() ? QStringLiteral(" ") : Q(dialog.Caption());
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

Qt::Alignment AlignmentOf(const Control& control) {
  Qt::Alignment vertical = control.HasStyle(kMultiLine) ? Qt::AlignTop : Qt::AlignVCenter;
  if (control.HasStyle(kAlignRight)) return Qt::AlignRight | vertical;
  if (control.HasStyle(kAlignCenter)) return Qt::AlignHCenter | vertical;
  return Qt::AlignLeft | vertical;
}

QIcon IconOf(Icon icon) {
  const IconImage* image = FindIconImage(icon);
  if (image == nullptr || image->width <= 0 || image->height <= 0) return QIcon();
  QImage qimage(image->width, image->height, QImage::Format_ARGB32);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      qimage.setPixel(x, y, image->argb[static_cast<size_t>(y * image->width + x)]);
    }
  }
  return QIcon(QPixmap::fromImage(qimage));
}

// Text set by the program shows its beginning, as the platform's edits do;
// Qt would leave the view at the end, cutting off the start of a long name.
void ShowFromStart(QLineEdit& edit, const QString& text) {
  edit.setText(text);
  edit.setCursorPosition(0);
}

// An edit's whole text selected, as Qt selects it when Tab reaches the edit
// (a read-only edit shows no cursor: the selection is all that shows its
// focus). Selected from the end back to the start, so that a long name
// still shows its beginning.
void SelectText(QWidget& widget) {
  if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
    edit->setSelection(edit->text().size(), -edit->text().size());
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(&widget)) {
    edit->selectAll();
  }
}

bool HasFrame(const Control& control) { return control.HasStyle(kStaticEdge) || control.HasStyle(kBorder); }

// A figure stands right-aligned in a framed box. Our font runs a little
// wider than the template's font did, and a figure cut short reads as
// another number, so the box widens to the left until the figure fits. A
// name (left-aligned) keeps its box and shows its beginning instead.
bool IsFigureBox(const Control& control) { return HasFrame(control) && control.HasStyle(kAlignRight); }

QRect FigureBoxRect(const QLineEdit& edit, QRect rect, const QString& text) {
  const int needed = edit.fontMetrics().horizontalAdvance(text) + kFramedEditMargins;
  if (needed > rect.width()) rect.setLeft(rect.right() + 1 - needed);
  return rect;
}

// A line of one repeated rule character (― across, ｜ down, one a line),
// drawn to be cut where its rectangle ends: a box may grow over it. A static
// without text (a frame, a label filled later) is no rule line.
bool IsRule(const Control& control) {
  if (control.Kind() != ControlKind::Static) return false;
  const QString marks = Q(control.GetWindowText()).remove(QLatin1Char('\n'));
  return !marks.isEmpty() && QString(marks).remove(QChar(0x2015)).remove(QChar(0xFF5C)).isEmpty();
}

// How far to the right a control at rect may reach: to the nearest control
// of its dialog that starts right of it on the same row, a rule aside.
int RightmostFor(const Control& control, const QRect& rect) {
  int limit = std::numeric_limits<int>::max();
  for (const auto& other : control.GetParent()->Controls()) {
    const QRect placed = ToQRect(other->Placement());
    if (other.get() == &control || IsRule(*other) || placed.left() <= rect.right()) continue;
    if (placed.top() > rect.bottom() || placed.bottom() < rect.top()) continue;
    limit = std::min(limit, placed.left() - 1);
  }
  return limit;
}

// A closed combo shows its text whole where it can. Qt's own frame, padding
// and arrow take more of the box than the template's font and platform left
// them, so when the text lacks room the box widens to the right (the text
// keeps its start, as a label's does), up to the next control on its row:
// a label or figure beside it stays in view. An editable box widens no
// further than its longest item needs, whatever the user types.
QRect ClosedComboRect(const Control& control, const QComboBox& combo, QRect rect, const QString& text) {
  if (text.isEmpty()) return rect;
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.rect = QRect(QPoint(0, 0), rect.size());
  option.editable = combo.isEditable();
  option.frame = combo.hasFrame();
  const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
  // Qt draws a closed list's text a pixel inside the field on either side;
  // an editable box's edit keeps a line edit's margins.
  const int room = field.width() - 2 * (combo.isEditable() ? kLineEditMargin : 1);
  // Whole pixels: a text a fraction wider than its room loses a sliver.
  const QFontMetricsF metrics(combo.font());
  auto width = [&metrics](const QString& s) { return static_cast<int>(std::ceil(metrics.horizontalAdvance(s))); };
  int needed = width(text);
  if (needed > room && combo.isEditable()) {
    int longestItem = 0;
    for (int i = 0; i < combo.count(); ++i) longestItem = std::max(longestItem, width(combo.itemText(i)));
    needed = std::min(needed, longestItem);
  }
  if (needed > room) rect.setRight(std::min(rect.right() + needed - room, RightmostFor(control, rect)));
  return rect;
}

// How a list's items changed; while a list is filled, one item at a time
// is appended.
enum class ItemsChange { kNone, kOneAppended, kRebuilt };

// A dropped list at least as wide as its longest item, whatever the width
// of its closed box (Qt widens only some lists of its own accord). Measured
// as the list draws its items; after one appended item only that item is
// measured, so that filling a list costs one measure an item.
void FitDroppedList(QComboBox& combo, ItemsChange change) {
  QAbstractItemView* view = combo.view();
  const int edges = 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  const int widestItem =
      change == ItemsChange::kOneAppended
          ? std::max(view->minimumWidth() - edges, view->sizeHintForIndex(view->model()->index(combo.count() - 1, 0)).width())
          : view->sizeHintForColumn(0);
  view->setMinimumWidth(widestItem + edges);
}

// Makes a list or combo widget show the items; one appended item (the
// usual change while a list is filled) is added without a rebuild.
ItemsChange SyncItems(QWidget* widget, const QStringList& items) {
  auto* list = qobject_cast<QListWidget*>(widget);
  auto* combo = qobject_cast<QComboBox*>(widget);
  int count = list != nullptr ? list->count() : combo->count();
  QStringList shown;
  for (int i = 0; i < count; ++i) shown << (list != nullptr ? list->item(i)->text() : combo->itemText(i));
  if (shown == items) return ItemsChange::kNone;
  bool appended = items.size() == shown.size() + 1 && items.mid(0, shown.size()) == shown;
  if (list != nullptr) {
    if (!appended) list->clear();
    list->addItems(appended ? QStringList{items.back()} : items);
  } else {
    if (!appended) combo->clear();
    combo->addItems(appended ? QStringList{items.back()} : items);
  }
  return appended ? ItemsChange::kOneAppended : ItemsChange::kRebuilt;
}

}  // namespace

class InputBlocker : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// A top-level window whose dialog is disabled takes no input: mouse, wheel,
// keys and the like meant for it or any widget in it go no further, so no
// button goes down and no list drops. Its widgets stay enabled, so that it
// is drawn as it is (a disabled Qt window greys every control and loses
// its focus widget). Qt's own modality blocks the same input while a modal
// window is up; this covers every other moment the layer disables one.
bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
      break;
    default:
      return false;
  }
  if (!watched->isWidgetType()) return false;
  auto* window = dynamic_cast<DialogWidget*>(static_cast<QWidget*>(watched)->window());
  return window != nullptr && window->GetDialog() != nullptr && !window->GetDialog()->IsWindowEnabled();
}

QtBackend::QtBackend() : focusWatcher_(std::make_unique<QObject>()), inputBlocker_(std::make_unique<InputBlocker>()) {
  qApp->installEventFilter(inputBlocker_.get());
  QObject::connect(qApp, &QApplication::focusChanged, focusWatcher_.get(), [this](QWidget*, QWidget* now) {
    if (Syncing()) return;
    Control* control = ControlOf(now);
    if (control != nullptr && control->IsTabStop()) control->GetParent()->SetFocus(control);
  });
}
QtBackend::~QtBackend() = default;

DialogBaseUnits QtBackend::BaseUnits(const std::string& fontName, int pointSize) {
  return BaseUnitsOf(DialogFont(fontName, pointSize));
}

QWidget* QtBackend::WidgetOf(const Window& window) { return static_cast<QWidget*>(window.peer); }

Control* QtBackend::ControlOf(QWidget* widget) const {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    auto it = controls_.find(w);
    if (it != controls_.end()) return it.value();
    if (dynamic_cast<DialogWidget*>(w) != nullptr) break;
  }
  return nullptr;
}

void QtBackend::Input(const std::function<void()>& action) {
  if (Syncing()) return;
  ++inputDepth_;
  action();
  --inputDepth_;
}

bool QtBackend::CreateWindow(Dialog& dialog) {
  const DialogTemplate* dialogTemplate = FindDialogTemplate(dialog.TemplateId());
  if (dialogTemplate == nullptr) return false;
  Dialog* parent = dialog.GetParent();  // set only for a child dialog
  QWidget* parentWidget = parent != nullptr ? WidgetOf(*parent) : nullptr;
  if (parent != nullptr && parentWidget == nullptr) return false;

  auto* widget = new DialogWidget(*this, dialog, parentWidget);
  dialog.peer = widget;
  ++syncing_;
  widget->setFont(DialogFont(dialogTemplate->fontName, dialogTemplate->fontPointSize));
  widget->setAttribute(Qt::WA_DeleteOnClose, false);
  if (parent == nullptr) {
    QWidget* owner = dialog.GetOwner() != nullptr ? WidgetOf(*dialog.GetOwner()) : nullptr;
    // A window with an owner is a dialog of that owner: the window manager
    // keeps it above the owner (only dialog windows carry that link to the
    // window manager), and a modal run is marked modal, so that a click on
    // the disabled owner cannot bury the window the user has to answer.
    Qt::WindowFlags flags = (owner != nullptr ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint;
    if ((dialogTemplate->styles & kCloseBox) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((dialogTemplate->styles & kMinimizeBox) != 0) flags |= Qt::WindowMinimizeButtonHint;
    widget->setWindowFlags(flags);
    if (owner != nullptr && dialog.IsModal()) widget->setWindowModality(Qt::ApplicationModal);
    widget->setWindowTitle(TitleOf(dialog));
    Rect client = dialog.GetClientRect();
    widget->setFixedSize(client.Width(), client.Height());
    if (owner != nullptr) {
      // Kept above its owner by the window manager.
      widget->winId();
      if (widget->windowHandle() != nullptr) widget->windowHandle()->setTransientParent(owner->windowHandle());
    }
    PlaceWindow(*widget, owner);
  } else {
    widget->setGeometry(ToQRect(dialog.Placement()));
    widget->setAutoFillBackground(true);
  }
  widget->hide();
  for (const auto& control : dialog.Controls()) {
    QWidget* controlWidget = MakeControlWidget(*control, widget);
    control->peer = controlWidget;
    controls_.insert(controlWidget, control.get());
    SyncControl(*control);
  }
  --syncing_;
  if (parent == nullptr) FrameMoved(dialog);
  return true;
}

QWidget* QtBackend::MakeControlWidget(Control& control, QWidget* parent) {
  Control* c = &control;
  switch (control.Kind()) {
    case ControlKind::PushButton: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(false);
      button->setFocusPolicy(Qt::StrongFocus);
      QObject::connect(button, &QPushButton::clicked, button, [this, c] { Input([c] { user::Click(*c); }); });
      return button;
    }
    case ControlKind::Edit: {
      if (control.HasStyle(kMultiLine)) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(control.IsReadOnly());
        if (!control.HasStyle(kVScroll)) edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, c, edit] {
          if (Syncing()) return;
          Input([c, edit] { user::Type(*c, edit->toPlainText().toStdString()); });
        });
        return edit;
      }
      // A thin edge and no inner padding, as the platform draws its edits:
      // the narrowest figure boxes are only wide enough for two digits.
      QLineEdit* edit = HasFrame(control) ? new FramedEdit(parent) : new QLineEdit(parent);
      edit->setReadOnly(control.IsReadOnly());
      if (!HasFrame(control)) {
        edit->setFrame(false);
        // A read-only edit without an edge shows the dialog's face colour,
        // as the platform draws it; a framed one keeps the base colour.
        if (control.IsReadOnly()) {
          QPalette palette = edit->palette();
          palette.setColor(QPalette::Base, palette.color(QPalette::Window));
          edit->setPalette(palette);
        }
      }
      edit->setAlignment(AlignmentOf(control));
      QObject::connect(edit, &QLineEdit::textEdited, edit, [this, c](const QString& text) {
        Input([c, text] { user::Type(*c, text.toStdString()); });
      });
      return edit;
    }
    case ControlKind::ListBox: {
      auto* list = new ListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setVerticalScrollBarPolicy(control.HasStyle(kVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->onUserSelect = [this, c, list](int row) {
        Input([c, row] { user::Select(*c, row); });
        // The widget shows what the control holds; a handler may have
        // destroyed the window, and the control with it.
        if (controls_.value(list) == c) SyncControl(*c);
      };
      return list;
    }
    case ControlKind::ComboBox: {
      // Turns with the wheel only while it has the focus: a stray notch over
      // the class box would reset every raise.
      auto* combo = new ComboWidget(parent);
      combo->setEditable(control.IsEditableCombo());
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setMaxVisibleItems(20);
      if (QLineEdit* edit = combo->lineEdit()) {
        combo->setCompleter(nullptr);
        QObject::connect(edit, &QLineEdit::textEdited, combo, [this, c](const QString& text) {
          Input([c, text] { user::Type(*c, text.toStdString()); });
        });
      }
      QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [this, c, combo](int index) {
        Input([c, index] { user::Select(*c, index); });
        if (controls_.value(combo) != c) return;
        SyncControl(*c);  // as for a list
        // A name the user chose shows its beginning too, as one the program set.
        if (QLineEdit* edit = combo->lineEdit()) edit->setCursorPosition(0);
      });
      return combo;
    }
    case ControlKind::GroupBox:
      return new QGroupBox(parent);
    case ControlKind::Static:
      if (control.HasStyle(kBlackFrame)) {
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::Box);
        frame->setLineWidth(1);
        return frame;
      }
      auto* label = new QLabel(parent);
      label->setAlignment((AlignmentOf(control) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
      // Texts of several lines wrap at their width. A one-line label keeps
      // its one line: its font may run wider than the template's font did,
      // and a wrapped second line would fall outside the label unseen.
      label->setWordWrap(ToQRect(control.Placement()).height() >= 2 * label->fontMetrics().height());
      if (control.HasStyle(kStaticEdge)) label->setFrameShape(QFrame::StyledPanel);
      return label;
  }
  return new QWidget(parent);
}

void QtBackend::SyncControl(Control& control) {
  auto* widget = static_cast<QWidget*>(control.peer);
  if (widget == nullptr) return;
  ++syncing_;
  QRect rect = ToQRect(control.Placement());
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // A template gives a combo its dropped-down height; closed it is one
    // line. Its height does not change with the items, but Qt measures every
    // item for its size hint: it is taken once, while the box is empty.
    static const char* const kClosedHeight = "closedHeight";
    if (!combo->property(kClosedHeight).isValid()) combo->setProperty(kClosedHeight, combo->sizeHint().height());
    rect.setHeight(std::min(rect.height(), combo->property(kClosedHeight).toInt()));
    rect = ClosedComboRect(control, *combo, rect, Q(control.GetWindowText()));
  }
  if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->wordWrap()) {
    // Let a one-line label run past its right edge rather than lose its end.
    const int needed = label->fontMetrics().horizontalAdvance(Q(control.GetWindowText())) +
                       2 * label->frameWidth();
    if ((label->alignment() & Qt::AlignLeft) && needed > rect.width()) rect.setWidth(needed);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget); edit != nullptr && IsFigureBox(control)) {
    rect = FigureBoxRect(*edit, rect, Q(control.GetWindowText()));
  }
  if (widget->geometry() != rect) {
    widget->setGeometry(rect);
    // A box widened past its template stands above the neighbours it reaches.
    if (qobject_cast<QComboBox*>(widget) && rect.width() > ToQRect(control.Placement()).width()) widget->raise();
  }
  if (widget->isVisibleTo(widget->parentWidget()) != control.IsVisibleFlag()) {
    widget->setVisible(control.IsVisibleFlag());
  }
  widget->setEnabled(control.IsWindowEnabled());
  QString text = Q(control.GetWindowText());
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    if (button->text() != text) button->setText(text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->text() != text) ShowFromStart(*edit, text);
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
    QString lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (edit->toPlainText() != lines) edit->setPlainText(lines);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text() != text) label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(text);
  } else if (control.IsList() || control.IsCombo()) {
    QStringList items;
    for (const std::string& item : control.Items()) items << Q(item);
    const ItemsChange itemsChange = SyncItems(widget, items);
    int selection = control.GetCurSel();
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
      if (list->currentRow() != selection) list->setCurrentRow(selection);
      if (selection < 0) list->clearSelection();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      if (itemsChange != ItemsChange::kNone) FitDroppedList(*combo, itemsChange);
      if (combo->currentIndex() != selection) {
        combo->setCurrentIndex(selection);
        if (combo->isEditable()) combo->lineEdit()->setCursorPosition(0);
      }
      if (combo->isEditable() && combo->currentText() != text) ShowFromStart(*combo->lineEdit(), text);
    }
  }
  --syncing_;
}

void QtBackend::SyncDialog(Dialog& dialog) {
  auto* widget = static_cast<QWidget*>(dialog.peer);
  if (widget == nullptr) return;
  ++syncing_;
  if (widget->isWindow()) {
    if (widget->windowTitle() != TitleOf(dialog)) widget->setWindowTitle(TitleOf(dialog));
    Icon icon = dialog.GetIcon(true) ? dialog.GetIcon(true) : dialog.GetIcon(false);
    if (icon) widget->setWindowIcon(IconOf(icon));
  } else if (widget->geometry() != ToQRect(dialog.Placement())) {
    widget->setGeometry(ToQRect(dialog.Placement()));
  }
  // A disabled window (the owner of a modal window) stays drawn as it is and
  // keeps its focus widget; the input blocker keeps input away from it.
  if (!widget->isWindow()) widget->setEnabled(dialog.IsWindowEnabled());
  bool visible = dialog.IsVisibleFlag();
  if (widget->isVisibleTo(widget->parentWidget()) != visible || (widget->isWindow() && widget->isVisible() != visible)) {
    widget->setVisible(visible);
    if (visible && widget->isWindow()) {
      widget->raise();
      Reactivate(dialog);
    }
  }
  --syncing_;
}

void QtBackend::WindowChanged(Window& window) {
  if (auto* dialog = dynamic_cast<Dialog*>(&window)) {
    SyncDialog(*dialog);
  } else if (auto* control = dynamic_cast<Control*>(&window)) {
    SyncControl(*control);
  }
}

void QtBackend::FocusChanged(Dialog& topLevel, FocusMove move) {
  Control* control = topLevel.GetFocus();
  QWidget* widget = control != nullptr ? WidgetOf(*control) : nullptr;
  if (widget == nullptr) return;
  if (move == FocusMove::kByDialog) SelectText(*widget);
  if (widget->hasFocus()) return;
  // In an inactive or hidden window this makes it the window's focus widget,
  // which takes the focus when the window is activated.
  ++syncing_;
  widget->setFocus(Qt::OtherFocusReason);
  --syncing_;
}

void QtBackend::Reactivate(Dialog& topLevel) {
  QWidget* window = WidgetOf(topLevel);
  if (window == nullptr || !window->isVisible()) return;
  window->activateWindow();
  FocusChanged(topLevel, FocusMove::kByProgram);
}

void QtBackend::DestroyWindow(Dialog& dialog) {
  auto* widget = static_cast<DialogWidget*>(dialog.peer);
  if (widget == nullptr) return;
  for (const auto& control : dialog.Controls()) {
    controls_.remove(static_cast<QWidget*>(control->peer));
    control->peer = nullptr;
  }
  auto loop = loops_.find(&dialog);
  if (loop != loops_.end()) loop->second->quit();
  ++syncing_;
  widget->hide();
  --syncing_;
  // The widgets may outlive the dialog (see below) and still get input,
  // such as a key or a click the window system delivers before they go:
  // cut every path from them to the dialog and its controls, which are
  // about to go. Their signals, the lists' selection callbacks and the
  // dialog widget's own events; the focus watcher finds none of them in
  // controls_ any more.
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    child->disconnect();
    if (auto* list = dynamic_cast<ListWidget*>(child)) list->onUserSelect = nullptr;
  }
  widget->Detach();
  dialog.peer = nullptr;
  if (inputDepth_ > 0) {
    widget->setParent(nullptr);
    widget->deleteLater();  // a signal of one of its widgets may still be running
  } else {
    delete widget;
  }
}

Point QtBackend::ClientOrigin(const Dialog& topLevel) {
  QWidget* widget = WidgetOf(topLevel);
  if (widget == nullptr) return Point{};
  QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  return Point{origin.x(), origin.y()};
}

void QtBackend::FrameMoved(Dialog& dialog) {
  QWidget* widget = WidgetOf(dialog);
  if (widget == nullptr || !widget->isWindow()) return;
  QRect frame = widget->frameGeometry();
  dialog.SetFramePlacement(Rect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()});
}

bool QtBackend::IsIconic(const Dialog& topLevel) {
  QWidget* widget = WidgetOf(topLevel);
  return widget != nullptr && widget->isMinimized();
}

void QtBackend::RunModalLoop(Dialog& dialog) {
  if (dialog.IsModalLoopEnded()) return;
  QEventLoop loop;
  loops_[&dialog] = &loop;
  loop.exec(QEventLoop::DialogExec);
  loops_.erase(&dialog);
}

void QtBackend::EndModalLoop(Dialog& dialog) {
  auto loop = loops_.find(&dialog);
  if (loop != loops_.end()) loop->second->quit();
}

int QtBackend::ShowMessageBox(const MessageBoxRequest& request) {
  // The box belongs to the window the user works in, as ui::MessageBox has it.
  Dialog* owner = ModalOwnerOf(nullptr, nullptr);
  WholeNameMessageBox box(owner != nullptr ? WidgetOf(*owner) : nullptr);
  box.setWindowTitle(Q(request.caption));
  box.setText(Q(request.text));
  switch (request.type & MB_ICON_MASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  if ((request.type & MB_BUTTONS_MASK) == MB_YESNO) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return IDOK;
}

std::optional<std::string> QtBackend::RunFileDialog(const FileDialogRequest& request, Dialog* owner) {
  return qt::RunFileDialog(request, owner != nullptr ? WidgetOf(*owner) : nullptr);
}

void QtBackend::Paint(DialogWidget& widget, QPainter& painter) {
  painter_ = &painter;
  widget.GetDialog()->SendMessage(WM_PAINT);
  painter_ = nullptr;
}

void QtBackend::DrawIcon(Dialog& /*dialog*/, int x, int y, Icon icon) {
  if (painter_ == nullptr) return;
  QIcon qicon = IconOf(icon);
  painter_->drawPixmap(x, y, qicon.pixmap(32, 32));
}

}  // namespace qt
}  // namespace ui
