#include "ui/qt/file_dialog/japanese_file_list.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

#include "ui/qt/japanese_dialogs.h"

namespace ui::qt {
namespace {

// The columns of Qt's file system model.
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Qt's file list writes sizes and dates in the system's locale, whatever
// the default locale is; this list writes them in Japanese: "443 バイト",
// "4.88 KB" (kilobytes of 1,024 bytes: 5,000 bytes are 4.88 KB),
// "2024/03/05 9:07". Everything else passes through unchanged.
class JapaneseFileList : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr ||
        (index.column() != kSizeColumn && index.column() != kDateColumn)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDateColumn) return Japanese().toString(files->lastModified(source), QLocale::ShortFormat);
    if (files->isDir(source)) return QIdentityProxyModel::data(index, role);  // a folder shows no size
    return Japanese().formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
  }
};

// Qt sizes the columns for English samples ("128.88 GB", "mp3Folder"), so
// a Japanese size, type or date would be cut; each of those columns widens
// to what it shows, and a column the user made wider keeps its width. The
// name column fits within the room the others leave, whatever its width
// before (Qt's first, the user's, the last folder's), so that the dates
// show without scrolling: a name longer than that room shows its start,
// cut. Within the room it takes as much as its names need: it grows again
// for longer names or more room, and a width the user gave it within the
// room stays. However little room there is, it keeps its title's width.
// The type column keeps a full-width character's room after its longest
// word ("平文テキストドキュメント"), which would otherwise run into the date
// beside it. The name column is fitted only while the detail view is
// shown, and again as it comes up: hidden behind the list, its viewport is
// no measure of the room (one never laid out is a hundred pixels wide),
// and a column fitted to it would come back cut to the names listed then.
void FitColumns(QTreeView& view) {
  QAbstractItemView& items = view;  // the measure of a column's items is public there
  const int typeGap = view.fontMetrics().horizontalAdvance(QChar(0x3000));  // "　"
  const auto needed = [&](int column) {
    const int gap = column == kTypeColumn ? typeGap : 0;
    return std::max(items.sizeHintForColumn(column) + gap, view.header()->sectionSizeHint(column));
  };
  int others = 0;
  for (int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
    if (view.columnWidth(column) < needed(column)) view.setColumnWidth(column, needed(column));
    others += view.columnWidth(column);
  }
  if (!view.isVisible()) return;
  // Room is kept for a vertical scroll bar, which Qt shows only a little later.
  QScrollBar* scrollBar = view.verticalScrollBar();
  const int room = view.viewport()->width() - others -
                   (scrollBar->isVisible() ? 0 : view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar));
  const int most = std::max(room, view.header()->sectionSizeHint(kNameColumn));
  const int least = std::min(needed(kNameColumn), most);
  if (view.columnWidth(kNameColumn) > most) {
    view.setColumnWidth(kNameColumn, most);
  } else if (view.columnWidth(kNameColumn) < least) {
    view.setColumnWidth(kNameColumn, least);
  }
}

// Fits the columns as the detail view comes up in place of the list, which
// is when its room is known.
class FitWhenShown : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* view = static_cast<QTreeView*>(watched);
      QMetaObject::invokeMethod(view, [view] { FitColumns(*view); }, Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace

void ShowFileListInJapanese(QFileDialog& dialog) {
  auto* list = new JapaneseFileList(&dialog);
  dialog.setProxyModel(list);
  auto* files = qobject_cast<QFileSystemModel*>(list->sourceModel());
  auto* view = dialog.findChild<QTreeView*>();
  if (files == nullptr || view == nullptr) return;
  // Measured once the view has taken in what the model reports: as a
  // folder loads or rows come, and whenever the view shows another folder,
  // which brings neither when the model holds it already (a folder the
  // completion listed as its path was typed).
  const auto fit = [view] { FitColumns(*view); };
  QObject::connect(files, &QFileSystemModel::directoryLoaded, view, fit, Qt::QueuedConnection);
  QObject::connect(list, &QAbstractItemModel::rowsInserted, view, fit, Qt::QueuedConnection);
  QObject::connect(files, &QFileSystemModel::rootPathChanged, view, fit, Qt::QueuedConnection);
  view->installEventFilter(new FitWhenShown(view));
}

}  // namespace ui::qt
