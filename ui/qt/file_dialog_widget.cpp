#include "ui/qt/file_dialog_widget.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <unistd.h>

#include <algorithm>

#include "ui/file_dialog.h"
#include "ui/qt/japanese_dialogs.h"

namespace ui::qt {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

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
// name column gives up the room its names do not need, so that the dates
// show without scrolling. The type column keeps a full-width character's
// room after its longest word ("平文テキストドキュメント"), which would
// otherwise run into the date beside it.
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
  // Room is kept for a vertical scroll bar, which Qt shows only a little later.
  QScrollBar* scrollBar = view.verticalScrollBar();
  const int room = view.viewport()->width() - others -
                   (scrollBar->isVisible() ? 0 : view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar));
  if (view.columnWidth(kNameColumn) > room) {
    view.setColumnWidth(kNameColumn, std::max(room, needed(kNameColumn)));
  }
}

// The file list of a dialog Qt draws: sizes and dates in Japanese, as its
// other texts, and its size, type and date columns wide enough for them.
void ShowFileListInJapanese(QFileDialog& dialog) {
  auto* list = new JapaneseFileList(&dialog);
  dialog.setProxyModel(list);
  auto* files = qobject_cast<QFileSystemModel*>(list->sourceModel());
  auto* view = dialog.findChild<QTreeView*>();
  if (files == nullptr || view == nullptr) return;
  // Measured once the view has taken in what the model reports.
  const auto fit = [view] { FitColumns(*view); };
  QObject::connect(files, &QFileSystemModel::directoryLoaded, view, fit, Qt::QueuedConnection);
  QObject::connect(list, &QAbstractItemModel::rowsInserted, view, fit, Qt::QueuedConnection);
}

// True when the last component of path is longer than its folder takes, in
// bytes as the file system counts; false when the folder cannot say.
bool NameTooLongForFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return false;
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit >= 0 && path.size() - slash - 1 > static_cast<size_t>(limit);
}

// Qt's file dialog, an open confirming a name by ui::ChosenFile. Qt
// measures a new name in characters against the folder's limit, which the
// file system counts in bytes, and refuses a name over it in silence (its
// button greys out, Enter does nothing). Such a name is passed on instead,
// so that the save or load that follows says why it failed, as it already
// does for a name whose characters fit but whose bytes do not.
class RuledFileDialog : public QFileDialog {
 public:
  explicit RuledFileDialog(const FileDialogRequest& request)
      : QFileDialog(nullptr, QString(), Q(request.initialDir)), request_(request) {}

  // Once the button exists (after the accept mode is set). Qt weighs the
  // button again whenever the name or the list's current entry changes and
  // greys it out for a name it counts too long; such a name is one to pass
  // on, so the button is enabled again at once: after Qt's answer to a new
  // name, and whenever Qt disables it.
  void KeepAcceptButtonForTooLongNames() {
    auto* buttons = findChild<QDialogButtonBox*>();
    auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    acceptButton_ = buttons == nullptr ? nullptr
                                       : buttons->button(request_.open ? QDialogButtonBox::Open : QDialogButtonBox::Save);
    if (acceptButton_ == nullptr || nameEdit == nullptr) return;
    acceptButton_->installEventFilter(this);
    connect(nameEdit, &QLineEdit::textChanged, this, [this] { EnableForTooLongName(); });
  }

  // The file the confirmed name stands for.
  std::string Chosen() const { return NamedFile().value_or(std::string()); }

  void accept() override {
    if (TooLongName()) {
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == acceptButton_ && event->type() == QEvent::EnabledChange) EnableForTooLongName();
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  // The file the one name given stands for. A save's name has its extension
  // from Qt, which asks before that very file is replaced.
  std::optional<std::string> NamedFile() const {
    const QStringList files = selectedFiles();
    if (files.size() != 1) return std::nullopt;
    const std::string file = files.front().toStdString();
    return request_.open ? ChosenFile(request_, file) : file;
  }

  // The file named, when it is too long for its folder.
  std::optional<std::string> TooLongName() const {
    std::optional<std::string> file = NamedFile();
    if (fileMode() != AnyFile || !file || !NameTooLongForFolder(*file)) return std::nullopt;
    return file;
  }

  void EnableForTooLongName() {
    if (acceptButton_ != nullptr && !acceptButton_->isEnabled() && TooLongName()) acceptButton_->setEnabled(true);
  }

  const FileDialogRequest& request_;
  QPointer<QPushButton> acceptButton_;  // Qt remakes its buttons when the accept mode changes
};

}  // namespace

std::optional<std::string> RunFileDialog(const FileDialogRequest& request) {
  RuledFileDialog dialog(request);
  // Qt's own dialog, which speaks Japanese; the desktop's dialog would speak
  // the user's language.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  ShowFileListInJapanese(dialog);
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.KeepAcceptButtonForTooLongNames();
  // An open dialog accepts a name that names no file, as the platform's does.
  const bool mustExist = request.open && (request.flags & OFN_FILEMUSTEXIST) != 0;
  dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt would give every name without an extension the default one; an open
  // gets the name as typed, and ChosenFile decides.
  if (!request.open || mustExist) dialog.setDefaultSuffix(Q(request.defaultExtension));
  if ((request.flags & OFN_OVERWRITEPROMPT) == 0) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const FileType& type : request.types) {
    QString description = Q(type.description);
    QString pattern = Q(type.pattern).replace(';', ' ');
    filters << (description.contains("(" + pattern + ")") ? description : description + " (" + pattern + ")");
  }
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.fileName.empty()) dialog.selectFile(Q(request.fileName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::string chosen = dialog.Chosen();
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

}  // namespace ui::qt
