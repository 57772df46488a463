// Started where no window can be shown, the program says so in one line of
// its own and ends with status 1: no abort, no advice of Qt's.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

struct Ended {
    int status = -1;  // the exit status, or -1 when it did not exit
    std::string output;  // standard output and error together
};

// Runs the program with the test's environment less every variable that
// names a display or a Qt platform, plus `extra`.
Ended RunProgram(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** v = environ; *v != nullptr; ++v) {
        const std::string var = *v;
        const std::string name = var.substr(0, var.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
            name != "XDG_SESSION_TYPE")
            env.push_back(var);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& var : env) envp.push_back(var.data());
    envp.push_back(nullptr);

    Ended ended;
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return ended;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "no fork: " << std::strerror(errno);
        return ended;
    }
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        char program[] = PLANNER_PROGRAM;
        char* argv[] = {program, nullptr};
        ::execve(program, argv, envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) ended.output.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    else ADD_FAILURE() << "ended by signal " << WTERMSIG(status) << ":\n" << ended.output;
    return ended;
}

TEST(ProgramStart, WithoutADisplayItSaysSoAndEndsWithStatusOne)
{
    // A display number no X server on this machine answers at.
    int unused = 77;
    struct stat st {};
    while (::stat(("/tmp/.X11-unix/X" + std::to_string(unused)).c_str(), &st) == 0) ++unused;
    const std::string display = ":" + std::to_string(unused);
    const struct {
        std::vector<std::string> env;
        std::string tried;
    } cases[] = {
        {{}, "DISPLAY is not set"},
        {{"DISPLAY=" + display}, "DISPLAY=\"" + display + "\""},
        {{"DISPLAY=" + display, "WAYLAND_DISPLAY=planner-test-none"},
         "DISPLAY=\"" + display + "\", WAYLAND_DISPLAY=\"planner-test-none\""},
    };
    for (const auto& c : cases) {
        const Ended ended = RunProgram(c.env);
        EXPECT_EQ(ended.status, 1) << c.tried;
        EXPECT_EQ(ended.output,
                  "planner: needs a graphical display, and none could be opened (" + c.tried +
                      "); start it in a desktop session.\n");
    }
}

}  // namespace
