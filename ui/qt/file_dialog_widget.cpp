#include "ui/qt/file_dialog_widget.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "ui/file_dialog.h"
#include "ui/qt/dialog_settings.h"
#include "ui/qt/japanese_dialogs.h"
#include "ui/qt/last_file_folder.h"
#include "ui/qt/message_box.h"
#include "ui/qt/name_only_file_icons.h"
#include "ui/qt/window_placement.h"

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

// Qt's file dialog, an open confirming a name by ui::ChosenFile. The file
// chosen is fixed the moment the dialog accepts it: the dialog goes on
// following its folder while a question is up (a folder renamed or swapped
// under it changes its list, its selection and the name it would give), so
// what it would say after closing may be another file than the one the
// user confirmed.
//
// Every name the dialog confirms is read here (ui::ReadTypedName), in the
// folder the dialog shows, and asked about here before it replaces a file;
// none is left to Qt's accept, which reads a name its own way: in the
// program's working folder (a name would get no extension when the working
// folder holds a folder of that name, and a folder's name typed in a Save
// dialog would name a new file beside it), with its default extension
// added to a name in quotes, and with Qt's replace question, which is off.
// And Qt selects in its list whatever the name typed so far names (each
// folder on a path typed), dropping the earlier ones, and leaving the
// field as typed, only while the field has the focus in its eyes; in a
// dialog that gets keys without being the active window, a folder left
// selected would be opened in place of the file typed. Qt selects on its
// own as it moves, too: Back and Forward select again the entry that was
// selected when the folder was left (the folder just opened).
//
// Qt measures a new name in characters against the folder's limit, which
// the file system counts in bytes, and refuses a name over it in silence
// (its button greys out, Enter does nothing). Such a name is passed on
// instead, so that the save or load that follows says why it failed, as it
// already does for a name whose characters fit but whose bytes do not.
class RuledFileDialog : public QFileDialog {
 public:
  RuledFileDialog(const FileDialogRequest& request, const QString& startFolder, QWidget* owner)
      : QFileDialog(owner, QString(), startFolder), request_(request) {}

  // Once the list and the field exist for good (after the list's model is
  // set): the file named is the name typed, unless the user chose an entry
  // in the list after typing it (a folder clicked opens, as Qt's button
  // then says). An entry Qt selects is no choice of the user's: what it
  // selects as the user types comes before the field's change reaches this
  // dialog, and what it selects as it moves to another folder (Back,
  // Forward, Parent, the folder the list moves to by a key) comes with the
  // move, which leaves no choice of the user's in the list. The user's own
  // choice comes from a click or a key in the list or the detail view,
  // which share one selection.
  void FollowWhatTheUserDidLast() {
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto* files = findChild<QFileSystemModel*>();
    if (NameField() == nullptr || list == nullptr || list->selectionModel() == nullptr || files == nullptr) return;
    chosenInList_ = list->selectionModel();
    for (const QString& name : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
      if (auto* view = findChild<QAbstractItemView*>(name)) {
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
      } else if (moving_ && !NameField()->text().isEmpty() && chosenInList_->hasSelection()) {
        // The name typed is what Enter confirms: an entry Qt chose as it
        // moved goes, so that its button says what Enter does (保存, not
        // the 開く of a folder chosen).
        chosenInList_->clearSelection();
      }
    });
    connect(NameField(), &QLineEdit::textChanged, this, [this](const QString& text) {
      listChosenLast_ = false;
      // While Qt handles a change of the field, it writes into the field the
      // name of a file it selected for the name typed so far, when the field
      // has no focus in its eyes (a dialog that gets keys without being the
      // active window): "b" would become "b.txt" beside a b.txt, and "build"
      // typed on "b.txtuild". The name as typed stays.
      if (NameField()->text() != text && !keepingTypedName_) {
        keepingTypedName_ = true;
        NameField()->setText(text);
        keepingTypedName_ = false;
      }
    });
  }

  // Once the button exists (after the accept mode is set). Qt weighs the
  // button again whenever the name or the list's current entry changes and
  // greys it out for a name it counts too long; such a name is one to pass
  // on, so the button is enabled again at once: after Qt's answer to a new
  // name, and whenever Qt disables it.
  void KeepAcceptButtonForTooLongNames() {
    auto* buttons = findChild<QDialogButtonBox*>();
    acceptButton_ = buttons == nullptr ? nullptr
                                       : buttons->button(request_.open ? QDialogButtonBox::Open : QDialogButtonBox::Save);
    if (acceptButton_ == nullptr || NameField() == nullptr) return;
    acceptButton_->installEventFilter(this);
    connect(NameField(), &QLineEdit::textChanged, this, [this] { EnableForTooLongName(); });
  }

  // The file confirmed; empty when none was.
  const std::string& Chosen() const { return chosen_; }

  // Every confirmed name ends here (Enter, the button, a double click on a
  // file), and only QDialog's accept ends the dialog: Qt's would read the
  // name again its own way.
  void accept() override {
    const std::optional<Named> named = FileOrFolderChosen();
    if (!named) return;  // nothing to confirm: the dialog stays for a name
    const QFileInfo info(named->path);
    if (info.isDir()) {
      OpenFolder(named->path, TypedNameCounts());
      return;
    }
    if (fileMode() != AnyFile && !info.exists()) {
      SayNotFound(named->path);
      return;
    }
    // Qt's question is turned off (it would show a name as markup, and Qt
    // reads the name again once it is answered); this one asks about the
    // name taken here, and that name is the file chosen.
    if (AsksToReplace(named->path) && !AskToReplace(named->path)) return;
    Confirm(*named);
    QDialog::accept();
  }

  // Ended as accepted by a call rather than through accept(): the file is
  // the one named at that moment.
  void done(int result) override {
    if (result == Accepted && chosen_.empty()) {
      if (std::optional<Named> named = FileOrFolderChosen()) Confirm(*named);
    }
    QFileDialog::done(result);
  }

 protected:
  // Where every new window stands (Qt would centre the dialog on its owner
  // by a frame it guesses, half a title bar off under some window managers).
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    PlaceWindow(*this, parentWidget());
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == acceptButton_ && event->type() == QEvent::EnabledChange) EnableForTooLongName();
    if (IsUserInputToTheList(watched, event->type())) userInList_ = true;
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  QLineEdit* NameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

  // Whether the event is the user's input to the list or the detail view:
  // a click or a key, which may choose an entry there.
  bool IsUserInputToTheList(QObject* watched, QEvent::Type type) const {
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress) {
      return false;
    }
    return std::any_of(listViews_.begin(), listViews_.end(), [watched](const QPointer<QAbstractItemView>& view) {
      return view != nullptr && (watched == view || watched == view->viewport());
    });
  }

  // A file or folder named, as a full path.
  struct Named {
    QString path;
    bool exact = false;  // a name typed in quotes: the very name, for a Load too
  };

  // The one file or folder the dialog would confirm now: the name typed,
  // unless an entry chosen in the list came after it, else the entry
  // chosen (a save's with its extension from Qt). None when that names
  // nothing: two names in quotes, or no name and no entry.
  std::optional<Named> FileOrFolderChosen() const {
    if (TypedNameCounts()) {
      const QString typed = NameField() != nullptr ? NameField()->text() : QString();
      if (!typed.isEmpty()) return FileOrFolderTyped(typed);
    }
    const QStringList files = selectedFiles();
    if (files.size() != 1) return std::nullopt;
    return Named{files.front()};
  }

  // The file or folder a typed name names, read in the folder the dialog
  // shows: a name without a dot that is neither in quotes nor a folder's
  // gets the default extension, if there is one.
  std::optional<Named> FileOrFolderTyped(const QString& typed) const {
    const std::optional<TypedName> read =
        ReadTypedName(typed.toStdString(), directory().absolutePath().toStdString());
    if (!read) return std::nullopt;
    const QString path = Q(read->path);
    if (read->exact || QFileInfo(path).isDir()) return Named{path, read->exact};
    return Named{Q(WithDefaultExtension(read->path, defaultSuffix().toStdString()))};
  }

  // Whether the name field, rather than the list, names the file: nothing
  // chosen in the list by the user since the name was typed (or nothing
  // selected there at all).
  bool TypedNameCounts() const {
    return !listChosenLast_ || chosenInList_ == nullptr || !chosenInList_->hasSelection();
  }

  // A folder named opens in the dialog; a folder typed leaves the field
  // empty (as the platform's dialog empties it) and no completion list up,
  // while a name typed before a folder was chosen in the list stays, as
  // when Qt opens a folder double-clicked.
  void OpenFolder(const QString& folder, bool typed) {
    setDirectory(folder);
    if (QLineEdit* field = NameField(); field != nullptr && typed) {
      field->clear();
      if (field->completer() != nullptr && field->completer()->popup() != nullptr) field->completer()->popup()->hide();
    }
  }

  // The file a name the dialog accepts stands for: a save's as named, a
  // load's as ChosenFile decides, unless the name was typed in quotes.
  std::string FileFor(const Named& named) const {
    const std::string path = named.path.toStdString();
    return request_.open && !named.exact ? ChosenFile(request_, path) : path;
  }

  void Confirm(const Named& named) { chosen_ = FileFor(named); }

  // Whether the file named is too long for its folder.
  bool TooLongName() const {
    const std::optional<Named> named = FileOrFolderChosen();
    return fileMode() == AnyFile && named && NameTooLongForFolder(FileFor(*named));
  }

  // Whether the user is to be asked before the save replaces file: a name
  // that is there and is no folder (a link is followed, and one that leads
  // nowhere replaces nothing).
  bool AsksToReplace(const QString& file) const {
    if (request_.open || (request_.flags & OFN_OVERWRITEPROMPT) == 0 || fileMode() != AnyFile) return false;
    const QFileInfo info(file);
    return info.exists() && !info.isDir();
  }

  // A warning of the dialog's, in Qt's words and with its title, above the
  // dialog as Qt's own, centred on it, with the name shown as it is (never
  // as markup) and whole; the button pressed.
  QMessageBox::StandardButton Warn(const QString& text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
    WholeNameMessageBox box(this);  // plain text, centred on the dialog
    box.setParent(this, box.windowFlags());  // above the dialog, as Qt's own
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(windowTitle());
    box.setText(text);
    box.setStandardButtons(buttons);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
  }

  // Qt's question, with its buttons (いいえ the default).
  bool AskToReplace(const QString& file) {
    return Warn(QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(file).fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  }

  // Qt's words for a file that must exist and does not.
  void SayNotFound(const QString& file) {
    Warn(QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
             .arg(QFileInfo(file).fileName()),
         QMessageBox::Ok);
  }

  void EnableForTooLongName() {
    if (acceptButton_ != nullptr && !acceptButton_->isEnabled() && TooLongName()) acceptButton_->setEnabled(true);
  }

  const FileDialogRequest& request_;
  QPointer<QPushButton> acceptButton_;  // Qt remakes its buttons when the accept mode changes
  std::string chosen_;
  QPointer<QItemSelectionModel> chosenInList_;
  std::vector<QPointer<QAbstractItemView>> listViews_;
  bool listChosenLast_ = false;  // the user chose an entry in the list after the name field's last change
  bool userInList_ = false;      // the user's last input went to the list, with no move of the dialog since
  bool moving_ = false;          // the dialog has just moved to another folder
  bool keepingTypedName_ = false;
};

}  // namespace

std::optional<std::string> RunFileDialog(const FileDialogRequest& request, QWidget* owner) {
  // Where the dialog opens (the folder asked for, or that of the file last
  // chosen), and what is kept of it for the next start; Qt's settings for
  // the dialog, which it reads as it is made and writes as it goes. Made
  // before the dialog, as are the icons, so that all outlive it.
  LastFileFolder lastFileFolder(request.initialDir);
  QtFileDialogSettings qtSettings(lastFileFolder.StartFolder());
  NameOnlyFileIcons icons;
  // A dialog of the window it belongs to: the window manager keeps it above
  // that window and lists it with it, and Qt centres it there.
  RuledFileDialog dialog(request, lastFileFolder.StartFolder(), owner);
  qtSettings.CheckAgainWhenClosed(dialog);
  // Qt's own dialog, which speaks Japanese; the desktop's dialog would speak
  // the user's language.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Set once Qt's own list exists (the option above) and before the event
  // loop first runs, which is when the list names the entries it found.
  dialog.setIconProvider(&icons);
  ShowFileListInJapanese(dialog);
  dialog.FollowWhatTheUserDidLast();
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.KeepAcceptButtonForTooLongNames();
  // An open dialog accepts a name that names no file, as the platform's does.
  const bool mustExist = request.open && (request.flags & OFN_FILEMUSTEXIST) != 0;
  dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt would give every name without an extension the default one; an open
  // gets the name as typed, and ChosenFile decides.
  if (!request.open || mustExist) dialog.setDefaultSuffix(Q(request.defaultExtension));
  // RuledFileDialog::accept asks before a file is replaced; Qt's question stays off.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const FileType& type : request.types) {
    QString description = Q(type.description);
    QString pattern = Q(type.pattern).replace(';', ' ');
    filters << (description.contains("(" + pattern + ")") ? description : description + " (" + pattern + ")");
  }
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.fileName.empty()) dialog.selectFile(Q(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen().empty()) return std::nullopt;
  lastFileFolder.Chose(dialog.Chosen());
  return dialog.Chosen();
}

}  // namespace ui::qt
