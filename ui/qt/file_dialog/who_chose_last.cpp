#include "ui/qt/file_dialog/who_chose_last.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace ui::qt {

WhoChoseLast::WhoChoseLast(QFileDialog& dialog)
    : QObject(&dialog), field_(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
  auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  auto* files = dialog.findChild<QFileSystemModel*>();
  if (field_ == nullptr || list == nullptr || list->selectionModel() == nullptr || files == nullptr) return;
  chosenInList_ = list->selectionModel();
  for (const QString& name : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
    if (auto* view = dialog.findChild<QAbstractItemView*>(name)) {
      view->installEventFilter(this);  // keys
      view->viewport()->installEventFilter(this);  // the mouse
      listViews_.push_back(view);
    }
  }
  connect(files, &QFileSystemModel::rootPathChanged, this, [this] {
    userInList_ = false;
    listChosenLast_ = false;
    // Qt selects what it selects with a move (Back and Forward the entry
    // chosen when the folder was left) right after the folder changes,
    // before any other event.
    moving_ = true;
    QTimer::singleShot(0, this, [this] { moving_ = false; });
  });
  connect(chosenInList_, &QItemSelectionModel::selectionChanged, this, [this] {
    if (userInList_) {
      listChosenLast_ = true;
    } else if (moving_ && !field_->text().isEmpty() && chosenInList_->hasSelection()) {
      // The name typed is what Enter confirms: an entry Qt chose as it
      // moved goes, so that its button says what Enter does (保存, not the
      // 開く of a folder chosen).
      chosenInList_->clearSelection();
    }
  });
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    listChosenLast_ = false;
    if (field_->text() != text && !keepingTypedName_) {
      keepingTypedName_ = true;
      field_->setText(text);
      keepingTypedName_ = false;
    }
  });
}

bool WhoChoseLast::TypedNameCounts() const {
  return !listChosenLast_ || chosenInList_ == nullptr || !chosenInList_->hasSelection();
}

bool WhoChoseLast::eventFilter(QObject* watched, QEvent* event) {
  if (IsUserInputToTheList(watched, *event)) userInList_ = true;
  return QObject::eventFilter(watched, event);
}

// Whether the event is the user's input to the list or the detail view: a
// click or a key that may choose an entry there (Enter chooses none).
bool WhoChoseLast::IsUserInputToTheList(QObject* watched, const QEvent& event) const {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      break;
    case QEvent::KeyPress: {
      const int key = static_cast<const QKeyEvent&>(event).key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) return false;
      break;
    }
    default:
      return false;
  }
  return std::any_of(listViews_.begin(), listViews_.end(), [watched](const QPointer<QAbstractItemView>& view) {
    return view != nullptr && (watched == view || watched == view->viewport());
  });
}

}  // namespace ui::qt
