#include "ui/qt/file_dialog/file_dialog_widget.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "ui/file_dialog.h"
#include "ui/qt/file_dialog/dialog_settings.h"
#include "ui/qt/file_dialog/file_dialog_messages.h"
#include "ui/qt/file_dialog/japanese_file_list.h"
#include "ui/qt/file_dialog/kept_choice.h"
#include "ui/qt/file_dialog/last_file_folder.h"
#include "ui/qt/file_dialog/name_only_file_icons.h"
#include "ui/qt/file_dialog/trashing_delete.h"
#include "ui/qt/file_dialog/who_chose_last.h"
#include "ui/qt/window_placement.h"

namespace ui::qt {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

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
// A pattern typed ("*.*") filters the list, as the platform's dialog takes
// it, and text that names no one file is answered in the dialog. Qt selects
// in its list as the user types and as the dialog moves: WhoChoseLast tells
// the user's own choice from those. In a dialog that gets keys without
// being the active window, a folder left selected would be opened in place
// of the file typed.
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
  // set). Enter in the list with no entry current there (a folder just
  // opened, or left by Back) is Enter in the name field: Qt's list would
  // take the key and do nothing. Enter that ends a name typed in the list
  // ends only the name.
  void FollowWhatTheUserDidLast() {
    whoChoseLast_ = new WhoChoseLast(*this);
    for (const QString& name : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
      if (auto* view = findChild<QAbstractItemView*>(name)) {
        view->installEventFilter(this);
        listViews_.push_back(view);
      }
    }
  }

  // Once the button exists (after the accept mode is set) and the list
  // views are followed (FollowWhatTheUserDidLast). Qt weighs the button
  // again whenever the name, the folder or the list's selection changes,
  // and the program weighs it after Qt: whenever Qt enables or disables it,
  // and after Qt's answer to each change. Qt greys it out for a name it
  // counts too long; such a name is one to pass on, so the button is
  // enabled again. Qt leaves the button enabled where it does nothing (in
  // コンピュータ with "/" framed in the list but nothing chosen and no name
  // typed); it is grey wherever the dialog has nothing to confirm.
  void WeighAcceptButton() {
    auto* buttons = findChild<QDialogButtonBox*>();
    acceptButton_ = buttons == nullptr ? nullptr
                                       : buttons->button(request_.open ? QDialogButtonBox::Open : QDialogButtonBox::Save);
    if (acceptButton_ == nullptr || NameField() == nullptr) return;
    acceptButton_->installEventFilter(this);
    const auto weigh = [this] { WeighAfterQt(); };
    // Both made after Qt's own, so called after it, in this order.
    connect(NameField(), &QLineEdit::textChanged, this, [this] { ForgetWhatNoNameChose(); });
    connect(NameField(), &QLineEdit::textChanged, this, weigh);
    if (auto* files = findChild<QFileSystemModel*>()) {
      connect(files, &QFileSystemModel::rootPathChanged, this, weigh, Qt::QueuedConnection);
    }
    std::vector<QItemSelectionModel*> selections;  // the views share Qt's one
    for (const QPointer<QAbstractItemView>& view : listViews_) {
      QItemSelectionModel* selection = view == nullptr ? nullptr : view->selectionModel();
      if (selection == nullptr || std::find(selections.begin(), selections.end(), selection) != selections.end()) {
        continue;
      }
      selections.push_back(selection);
      connect(selection, &QItemSelectionModel::selectionChanged, this, weigh, Qt::QueuedConnection);
      connect(selection, &QItemSelectionModel::currentChanged, this, weigh, Qt::QueuedConnection);
    }
    WeighAfterQt();
  }

  // The file confirmed; empty when none was.
  const std::string& Chosen() const { return chosen_; }

  // Every confirmed name ends here (Enter, the button, a double click on a
  // file, a call of done), and only QFileDialog's own done ends the dialog,
  // called by its class's name: Qt's accept would read the name again its
  // own way, and QDialog's accept calls done, the one below, which comes
  // back here.
  void accept() override {
    if (const std::optional<TypedName> typed = NameTyped()) {
      if (typed->kind == TypedName::Kind::kNotValid) return SayNotOneFile(*this, NameField()->text());
      if (typed->kind == TypedName::Kind::kPattern) return ShowOnly(Q(typed->path));
    }
    const std::optional<Named> named = FileOrFolderChosen();
    if (!named) return;  // nothing to confirm: the dialog stays for a name
    const QFileInfo info(named->path);
    if (info.isDir()) {
      OpenFolder(named->path, TypedNameCounts());
      return;
    }
    // Only a name typed ends in "/", and it names a folder that is not there.
    if (named->path.endsWith(QLatin1Char('/'))) return SayNoSuchFolder(*this, NameField()->text());
    if (fileMode() != AnyFile && !info.exists()) return SayNotFound(*this, info.fileName());
    // Qt's question is turned off (it would show a name as markup, and Qt
    // reads the name again once it is answered); this one asks about the
    // name taken here, and that name is the file chosen.
    if (AsksToReplace(named->path) &&
        !AskToReplace(*this, Q(NameInQuestion(named->path.toStdString(), ShownFolder())))) {
      return;
    }
    chosen_ = FileFor(*named);
    QFileDialog::done(Accepted);
  }

  // Ended as accepted by a call rather than through accept(): confirmed as
  // any other name is, questions included; with nothing to confirm, the
  // dialog stays.
  void done(int result) override {
    if (result == Accepted && chosen_.empty()) return accept();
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
    if (watched == acceptButton_ && event->type() == QEvent::EnabledChange) WeighAfterQt();
    // The Enter that ends a name typed in the list goes no further than the
    // editor, which has taken it: the name is saved then. Qt's view would
    // open the entry under its old name had it forgotten the edit (it does
    // when the folder loses an entry meanwhile).
    if (event->type() == QEvent::KeyPress && IsEnterEndingAName(watched, static_cast<QKeyEvent&>(*event))) {
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress && IsEnterWithNoEntryCurrent(watched, static_cast<QKeyEvent&>(*event))) {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      QKeyEvent enter(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
      if (NameField() != nullptr) QCoreApplication::sendEvent(NameField(), &enter);
      return true;
    }
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  QLineEdit* NameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

  // The folder the dialog shows, as a full path; empty in コンピュータ
  // (the sidebar's first place, and the parent of "/"), which lists "/"
  // alone and no folder of files, so that a name typed there is read from
  // "/". Qt's directory() would give the working folder there.
  std::string ShownFolder() const {
    const auto* files = findChild<QFileSystemModel*>();
    if (files != nullptr && files->rootPath().isEmpty()) return std::string();
    return directory().absolutePath().toStdString();
  }

  // Whether the key is Enter in an editor of the list or the detail view
  // (the one in which a new name is typed, inside the view's viewport),
  // passed on to the view.
  bool IsEnterEndingAName(QObject* watched, const QKeyEvent& key) const {
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    const QWidget* focus = focusWidget();
    for (const QPointer<QAbstractItemView>& view : listViews_) {
      if (view != nullptr && watched == view) return focus != nullptr && view->viewport()->isAncestorOf(focus);
    }
    return false;
  }

  // Whether the key is Enter in the list or the detail view with no entry
  // of the folder shown current and chosen there: none current, or the
  // current one only framed, not selected (where the entry chosen was
  // before the list dropped it, or one Qt chose as the dialog moved).
  bool IsEnterWithNoEntryCurrent(QObject* watched, const QKeyEvent& key) const {
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    for (const QPointer<QAbstractItemView>& view : listViews_) {
      if (view == nullptr || watched != view) continue;
      const QModelIndex current = view->currentIndex();
      return !current.isValid() || current.parent() != view->rootIndex() || view->selectionModel() == nullptr ||
             !view->selectionModel()->isSelected(current);
    }
    return false;
  }

  // A file or folder named, as a full path.
  struct Named {
    QString path;
    bool exact = false;  // a name typed in quotes: the very name, for a Load too
  };

  // What the name field holds, when it is what the dialog would confirm
  // now: not empty, and no entry chosen in the list after it.
  std::optional<TypedName> NameTyped() const {
    if (!TypedNameCounts() || NameField() == nullptr || NameField()->text().isEmpty()) return std::nullopt;
    return ReadTypedName(NameField()->text().toStdString(), ShownFolder());
  }

  // The one file or folder the dialog would confirm now: the name typed,
  // unless an entry chosen in the list came after it, else the entry
  // chosen (a save's with its extension from Qt). None when that names no
  // file: nothing typed and no entry, blanks, a pattern, or text that is
  // not one name; nor in コンピュータ with nothing chosen, where Qt gives
  // the place itself, an empty path, as the entry (any path Qt gives that
  // is not a full one names nothing).
  std::optional<Named> FileOrFolderChosen() const {
    if (const std::optional<TypedName> typed = NameTyped()) {
      if (typed->kind != TypedName::Kind::kName) return std::nullopt;
      // A name in quotes, a folder's, or one that ends in "/" is taken as it
      // is; any other name without a dot gets the default extension, if
      // there is one.
      const QString path = Q(typed->path);
      if (typed->exact || path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir()) {
        return Named{path, typed->exact};
      }
      return Named{Q(WithDefaultExtension(typed->path, defaultSuffix().toStdString()))};
    }
    const QStringList files = selectedFiles();
    if (files.size() != 1 || !files.front().startsWith(QLatin1Char('/'))) return std::nullopt;
    return Named{files.front()};
  }

  bool TypedNameCounts() const { return whoChoseLast_ == nullptr || whoChoseLast_->TypedNameCounts(); }

  // A pattern typed (a full path whose last component holds "*" or "?")
  // shows only the files of its folder it matches, folders all listed, the
  // pattern left in the field; a pattern with a folder before it moves the
  // dialog there. Choosing a type in the type list again filters by the
  // type.
  void ShowOnly(const QString& path) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
    const QString pattern = path.mid(slash + 1);
    if (!QFileInfo(folder).isDir()) {
      const QString typed = NameField()->text();
      return SayNoSuchFolder(*this, typed.left(typed.lastIndexOf(QLatin1Char('/')) + 1));
    }
    if (folder != directory().absolutePath()) {
      setDirectory(folder);
      NameField()->setText(pattern);
    }
    if (auto* files = findChild<QFileSystemModel*>()) files->setNameFilters({pattern});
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

  // Whether the file named is too long for its folder.
  bool TooLongName() const {
    const std::optional<Named> named = FileOrFolderChosen();
    return fileMode() == AnyFile && named && NameTooLongForFolder(FileFor(*named));
  }

  // Whether the user is to be asked before the save replaces file: a
  // regular file that is there (a link is followed, and one that leads
  // nowhere replaces nothing). A pipe or a device is nothing a save
  // replaces: the save refuses it, so asking first would promise a
  // replacement that never comes.
  bool AsksToReplace(const QString& file) const {
    if (request_.open || (request_.flags & OFN_OVERWRITEPROMPT) == 0 || fileMode() != AnyFile) return false;
    const QFileInfo info(file);
    return info.isFile();
  }

  // Whether the dialog has nothing to confirm now: nothing typed (or
  // blanks only) and nothing chosen in the list that names a file or
  // folder, so that accept() does nothing at all.
  bool ConfirmsNothing() const {
    const std::optional<TypedName> typed = NameTyped();
    return (!typed || typed->kind == TypedName::Kind::kNothing) && !FileOrFolderChosen();
  }

  // Qt chooses in the list the entries a name typed names as it is typed;
  // in コンピュータ it takes a name erased to nothing (or blanks) for "/",
  // and chooses it, so that Enter would open it though the user chose
  // nothing. A name field the user empties there chooses nothing.
  void ForgetWhatNoNameChose() {
    QLineEdit* field = NameField();
    if (field == nullptr || !field->hasFocus() || !field->text().trimmed().isEmpty() || !ShownFolder().empty()) return;
    for (const QPointer<QAbstractItemView>& view : listViews_) {
      if (view != nullptr && view->selectionModel() != nullptr) view->selectionModel()->clearSelection();
    }
  }

  // The button as Qt left it, but enabled for a name too long for its
  // folder and grey where there is nothing to confirm.
  void WeighAfterQt() {
    if (acceptButton_ == nullptr) return;
    if (!acceptButton_->isEnabled() && TooLongName()) acceptButton_->setEnabled(true);
    if (acceptButton_->isEnabled() && ConfirmsNothing()) acceptButton_->setEnabled(false);
  }

  const FileDialogRequest& request_;
  QPointer<QPushButton> acceptButton_;  // Qt remakes its buttons when the accept mode changes
  std::string chosen_;
  WhoChoseLast* whoChoseLast_ = nullptr;  // a child of the dialog
  std::vector<QPointer<QAbstractItemView>> listViews_;
};

}  // namespace

std::optional<std::string> RunFileDialog(const FileDialogRequest& request, QWidget* owner) {
  // Where the dialog opens (the folder asked for, or that of the file last
  // chosen), and what is kept of it for the next start; Qt's settings for
  // the dialog, which it reads as it is made, from nowhere. Both come
  // before the dialog; so do the icons, so that they outlive it.
  LastFileFolder lastFileFolder(request.initialDir);
  TakeQtsSettingsFromNowhere();
  auto earlier = std::make_optional<EarlierQtSettings>(lastFileFolder.StartFolder());
  NameOnlyFileIcons icons;
  // A dialog of the window it belongs to: the window manager keeps it above
  // that window and lists it with it, and Qt centres it there.
  RuledFileDialog dialog(request, lastFileFolder.StartFolder(), owner);
  KeepDialogStateWhenClosed(dialog);
  // Qt's own dialog, which speaks Japanese; the desktop's dialog would speak
  // the user's language.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Qt's own dialog has read its settings now, as its list was made (as
  // the dialog was, or with the option above); from now on, nowhere.
  earlier.reset();
  // Set once Qt's own list exists (the option above) and before the event
  // loop first runs, which is when the list names the entries it found;
  // the state kept comes after it, as Qt looks at each place named there.
  dialog.setIconProvider(&icons);
  RestoreDialogState(dialog, lastFileFolder.StartFolder());
  ShowFileListInJapanese(dialog);
  dialog.FollowWhatTheUserDidLast();
  KeepChoiceWhenFolderChanges(dialog);
  DeleteToTrash(dialog);  // the list's Delete moves to the trash
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.WeighAcceptButton();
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
