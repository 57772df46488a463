#pragma once
// Who named the file last in a Qt file dialog: the user typing a name in
// its field, or the user choosing an entry in its list.
#include <QObject>
#include <QPointer>
#include <vector>

class QAbstractItemView;
class QFileDialog;
class QItemSelectionModel;
class QLineEdit;

namespace ui::qt {

// The file named is the name typed, unless the user chose an entry in the
// list after typing it (a folder clicked opens, as Qt's button then says).
// An entry Qt selects is no choice of the user's: what it selects as the
// user types comes before the field's change reaches the dialog, and what
// it selects as it moves to another folder (Back, Forward, Parent, the
// folder the list moves to by a key) comes with the move, which leaves no
// choice of the user's in the list. The user's own choice comes from a
// click or a key in the list or the detail view, which share one
// selection.
//
// Qt selects in its list whatever the name typed so far names, and while
// it handles a change of the field it writes into the field the name of a
// file it selected when the field has no focus in its eyes (a dialog that
// gets keys without being the active window): "b" would become "b.txt"
// beside a b.txt. The name as typed stays.
class WhoChoseLast : public QObject {
 public:
  // Follows dialog, once its list and field exist for good (after the
  // list's model is set); a dialog without them is left alone, its name
  // field always counting.
  explicit WhoChoseLast(QFileDialog& dialog);

  // Whether the name field, rather than the list, names the file: nothing
  // chosen in the list by the user since the name was typed (or nothing
  // selected there at all).
  bool TypedNameCounts() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsUserInputToTheList(QObject* watched, const QEvent& event) const;

  QPointer<QLineEdit> field_;
  QPointer<QItemSelectionModel> chosenInList_;
  std::vector<QPointer<QAbstractItemView>> listViews_;
  bool listChosenLast_ = false;  // the user chose an entry in the list after the name field's last change
  bool userInList_ = false;      // the user's last input went to the list, with no move of the dialog since
  bool moving_ = false;          // the dialog has just moved to another folder
  bool keepingTypedName_ = false;
};

}  // namespace ui::qt
