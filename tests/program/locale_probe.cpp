// Starts Qt as the program does (UseQtBackend) and prints, in two lines, the
// locale it then runs in: each category's name and the character type's
// encoding, then its locale variables in order of their names:
//   LC_CTYPE=C.UTF-8 LC_NUMERIC=C ... codeset=UTF-8
//   LANG=POSIX LC_CTYPE=C.UTF-8
// Qt reads the locale from the environment as it starts, so the first line
// is also what the environment now says, wherever a locale it names exists.
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/qt/qt_backend.h"

extern char** environ;

int main(int argc, char** argv)
{
    ui::SetApplicationName("locale_probe");
    ui::UseQtBackend(argc, argv);
    const struct {
        const char* name;
        int category;
    } categories[] = {{"LC_CTYPE", LC_CTYPE},       {"LC_NUMERIC", LC_NUMERIC}, {"LC_TIME", LC_TIME},
                      {"LC_COLLATE", LC_COLLATE},   {"LC_MONETARY", LC_MONETARY},
                      {"LC_MESSAGES", LC_MESSAGES}};
    for (const auto& c : categories) std::printf("%s=%s ", c.name, std::setlocale(c.category, nullptr));
    std::printf("codeset=%s\n", nl_langinfo(CODESET));
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v) {
        const std::string var = *v;
        if (var.rfind("LANG", 0) == 0 || var.rfind("LC_", 0) == 0) variables.push_back(var);
    }
    std::sort(variables.begin(), variables.end());
    std::string line;
    for (const std::string& var : variables) line += (line.empty() ? "" : " ") + var;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    ui::EndQtBackend();
    return 0;
}
