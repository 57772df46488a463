#pragma once
// The icons and type names of the entries a file dialog lists, told from
// their names alone. Qt's own provider tells a file's type, and chooses its
// icon, by reading the file's first bytes whenever its name does not tell,
// for every such file of every folder listed, on the program's one thread:
// a file whose read blocks or crawls (a kernel file such as /proc/kmsg, a
// stalled network or FUSE mount, a slow disk) would stall the program for
// good. Here a file's type is the one its extension gives ("x.txt" still
// reads as plain text, in the default locale's words), a folder and a file
// show the style's standard icons, and no file is opened.
#include <QFileIconProvider>
#include <QIcon>
#include <QMimeDatabase>

namespace ui::qt {

class NameOnlyFileIcons : public QFileIconProvider {
 public:
  NameOnlyFileIcons();

  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;

 private:
  QIcon file_;
  QIcon folder_;
  QMimeDatabase types_;
};

}  // namespace ui::qt
