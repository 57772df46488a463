#pragma once
// A variable of the environment (HOME, XDG_DATA_HOME, XDG_CONFIG_HOME) set
// for a test, and as it was afterwards.
#include <QFile>
#include <QString>
#include <stdlib.h>

#include <optional>
#include <string>

namespace ui::testing {

class SetVariable {
 public:
  SetVariable(const char* name, const QString& value) : name_(name) {
    if (const char* was = ::getenv(name)) was_ = was;
    ::setenv(name, value.toLocal8Bit().constData(), 1);
  }
  ~SetVariable() {
    if (was_) ::setenv(name_, was_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

}  // namespace ui::testing
