#pragma once
// A rule every window of the application keeps: an event filter on the
// application object, which sees each event before the widget it is for.
#include <QCoreApplication>
#include <QString>

namespace ui::qt {

// Installs a `Rule` (an event filter made with the application as its
// parent) under `name`, unless one of that name is there already, so that
// a second call adds nothing; it lasts as long as the application. Does
// nothing before the application is made.
template <class Rule>
void KeepApplicationRule(const QString& name) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || application->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* rule = new Rule(application);  // goes with the application
  rule->setObjectName(name);
  application->installEventFilter(rule);
}

}  // namespace ui::qt
