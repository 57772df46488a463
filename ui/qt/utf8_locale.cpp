#include "ui/qt/utf8_locale.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace ui::qt {
namespace {

bool IsUtf8(const char* codeset) {
  return ::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0;
}

}  // namespace

// Qt reads the locale from the environment again (setlocale(LC_ALL, "")),
// so the environment says it too: LC_CTYPE, and an LC_ALL (which would win
// over it) given to each other category in its place. When no UTF-8 locale
// is installed at all, Qt says so itself.
void TakeUtf8CharacterType() {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "");  // on failure (a locale not installed) nothing changes
  if (IsUtf8(nl_langinfo(CODESET))) {
    std::setlocale(LC_ALL, before.c_str());
    return;
  }
  std::string name = std::setlocale(LC_CTYPE, nullptr);
  name = name.substr(0, name.find_first_of(".@")) + ".UTF-8";
  const char* taken = nullptr;
  for (const char* candidate : {name.c_str(), "C.UTF-8", "C.utf8"}) {
    if ((taken = std::setlocale(LC_CTYPE, candidate)) != nullptr) break;
  }
  const std::string utf8 = taken != nullptr ? taken : "";
  std::setlocale(LC_ALL, before.c_str());
  if (utf8.empty()) return;
  std::setlocale(LC_CTYPE, utf8.c_str());
  const char* all = std::getenv("LC_ALL");
  if (all != nullptr && *all != '\0') {
    const std::string value = all;
    for (const char* category : {"LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER",
                                 "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
      ::setenv(category, value.c_str(), 1);
    ::unsetenv("LC_ALL");
  }
  ::setenv("LC_CTYPE", utf8.c_str(), 1);
}

}  // namespace ui::qt
