#include "ui/qt/file_dialog/kept_choice.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>

#include <utility>
#include <vector>

namespace ui::qt {
namespace {

// The list learns of a change in its folder only through events of its
// model's own: its watcher's reports reach it as queued calls, its sorting
// comes by a timer; no input of the user's is handled there. While the
// model handles one, the views are kept from choosing: a view that keeps
// one entry selected (Qt's SingleSelection) makes the next entry current
// and selected when the model drops the current one, and the dialog then
// writes that entry's name into its field; a view that selects nothing of
// itself leaves that to the selection model, which only drops the entry
// from the selection and moves the current entry without selecting. The
// frame is then put on the entry that took the dropped one's place.
class KeptChoice : public QObject {
 public:
  // files: the model of the folder's entries; chosen: the views' selection,
  // of the list the views show (files, or a proxy of it).
  KeptChoice(QFileDialog& dialog, QFileSystemModel& files, QItemSelectionModel& chosen)
      : QObject(&dialog), files_(&files), chosen_(&chosen), shown_(chosen.model()) {
    for (const QString& name : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
      if (auto* view = dialog.findChild<QAbstractItemView*>(name)) views_.emplace_back(view);
    }
    files.installEventFilter(this);
    connect(shown_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) { FollowFrame(parent, first, last); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool ownChange = event->type() == QEvent::MetaCall || event->type() == QEvent::Timer;
    if (watched != files_ || !ownChange || files_ == nullptr || chosen_ == nullptr)
      return QObject::eventFilter(watched, event);
    // Handled here, the views kept from choosing meanwhile: the model's own
    // handling would come only after the filter has returned.
    const bool outermost = depth_ == 0;
    std::vector<std::pair<QPointer<QAbstractItemView>, QAbstractItemView::SelectionMode>> modes;
    if (outermost) {
      frame_ = chosen_->currentIndex();
      for (const QPointer<QAbstractItemView>& view : views_) {
        if (view == nullptr) continue;
        modes.emplace_back(view, view->selectionMode());
        view->setSelectionMode(QAbstractItemView::NoSelection);
      }
    }
    ++depth_;
    static_cast<QObject*>(files_)->event(event);
    --depth_;
    if (outermost) {
      for (const auto& [view, mode] : modes) {
        if (view != nullptr) view->setSelectionMode(mode);
      }
      if (chosen_ != nullptr && chosen_->currentIndex() != QModelIndex(frame_))
        chosen_->setCurrentIndex(frame_, QItemSelectionModel::NoUpdate);
    }
    return true;  // handled: never twice
  }

 private:
  // Where the frame goes when the model drops rows first..last of parent
  // while it stands on one of them: the entry after them, which takes
  // their place, else the one before them, else none.
  void FollowFrame(const QModelIndex& parent, int first, int last) {
    if (depth_ == 0 || shown_ == nullptr || !frame_.isValid() || frame_.parent() != parent) return;
    if (frame_.row() < first || frame_.row() > last) return;
    const int column = frame_.column();
    if (last + 1 < shown_->rowCount(parent)) {
      frame_ = shown_->index(last + 1, column, parent);
    } else if (first > 0) {
      frame_ = shown_->index(first - 1, column, parent);
    } else {
      frame_ = QPersistentModelIndex();
    }
  }

  QPointer<QFileSystemModel> files_;
  QPointer<QItemSelectionModel> chosen_;  // shared by the list and the detail view
  QPointer<const QAbstractItemModel> shown_;
  std::vector<QPointer<QAbstractItemView>> views_;
  QPersistentModelIndex frame_;  // where the current entry is to stand once the model's event is handled
  int depth_ = 0;
};

}  // namespace

void KeepChoiceWhenFolderChanges(QFileDialog& dialog) {
  auto* files = dialog.findChild<QFileSystemModel*>();
  auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (files == nullptr || list == nullptr || list->selectionModel() == nullptr) return;
  new KeptChoice(dialog, *files, *list->selectionModel());
}

}  // namespace ui::qt
