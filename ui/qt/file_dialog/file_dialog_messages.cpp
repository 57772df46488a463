/*
 * Shows the file dialog's warnings and questions as modal message boxes, all through one Warn
 * helper that each public function calls with its own text, buttons and default button. Warn
 * builds the box on the dialog, runs it, then puts the focus in the dialog's name field with its
 * text selected. The two questions return true only when Yes was pressed.
 */
#include "ui/qt/file_dialog/file_dialog_messages.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "ui/file_dialog.h"
#include "ui/qt/message_box.h"

namespace ui::qt {
namespace {

// A warning of the dialog's, under title; the button pressed.
QMessageBox::StandardButton Warn(QFileDialog& dialog, const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  QMessageBox::StandardButton pressed = QMessageBox::NoButton;
  {
    // The box lives only in this inner block, so it is destroyed before the name field takes the
    // focus.
    WholeNameMessageBox box(&dialog);  // plain text, centred on the dialog
    // Passing the box's own window flags keeps it a window of its own; setParent with a parent
    // alone would strip the window type and make it a child widget inside the dialog.
    box.setParent(&dialog, box.windowFlags());  // above the dialog, as Qt's own
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(buttons);
    // NoButton leaves the choice of default to QMessageBox.
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    // For standard buttons, exec returns the StandardButton value of the one pressed.
    pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  }
  // The focus would go back to what had it, the button pressed or the list.
  if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    // The field is found by Qt's object name; when there is none, the focus is left where the box
    // put it.
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  }
  return pressed;
}

// A warning of the dialog's, under the dialog's title.
QMessageBox::StandardButton Warn(QFileDialog& dialog, const QString& text, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  // Uses the dialog's own title, which suits every message except the two delete ones.
  return Warn(dialog, dialog.windowTitle(), text, buttons, defaultButton);
}

}  // namespace

bool AskToReplace(QFileDialog& dialog, const QString& name) {
  // No is the default, so a bare Enter answers No and keeps the file.
  return Warn(dialog, QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(name),
              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void SayNotFound(QFileDialog& dialog, const QString& name) {
  Warn(dialog, QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(name),
       QMessageBox::Ok);
}

void SayNoSuchFolder(QFileDialog& dialog, const QString& typed) {
  Warn(dialog,
       QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.").arg(typed),
       QMessageBox::Ok);
}

bool AskToDelete(QFileDialog& dialog, const QString& question) {
  return Warn(dialog, QFileDialog::tr("Delete"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

void SayNotDeleted(QFileDialog& dialog, const QString& text) {
  Warn(dialog, QFileDialog::tr("Delete"), text, QMessageBox::Ok);
}

void SayNotOneFile(QFileDialog& dialog, const QString& typed) {
  // The text goes through std::string so that ui::NotOneFileMessage, which takes no Qt types,
  // builds the wording.
  Warn(dialog, QString::fromStdString(NotOneFileMessage(typed.toStdString())), QMessageBox::Ok);
}

}  // namespace ui::qt
