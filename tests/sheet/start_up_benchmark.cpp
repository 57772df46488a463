// Start-up of the main window against a plain Qt dialog with the same widgets
// and font, offscreen: the time to a painted window and the peak memory of
// the whole process. Each start runs in a fresh process (start_up_probe), the
// two kinds taking turns so that a busy machine weighs on both alike; the
// counters give the medians and the main window's share of the plain dialog's.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Start {
    double seconds = 0;
    double rssMiB = 0;
    std::map<std::string, long> fields;
};

// Runs the probe in mode and reads its one line; false when it failed.
bool RunProbe(const char* mode, Start* start)
{
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen '") + START_UP_PROBE + "' " + mode + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return false;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    const int status = pclose(out);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::istringstream fields(line);
    std::string field;
    while (fields >> field) {
        const auto eq = field.find('=');
        if (eq != std::string::npos) start->fields[field.substr(0, eq)] = std::stol(field.substr(eq + 1));
    }
    start->seconds = start->fields["visible_us"] / 1e6;
    start->rssMiB = start->fields["max_rss_kb"] / 1024.0;
    return start->fields.count("visible_us") == 1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// One iteration: a plain dialog, then the main window, each in its own
// process. The iteration's time is the main window's.
void MainWindowAgainstPlainDialog(benchmark::State& state)
{
    std::vector<double> plainTimes, mainTimes, plainRss, mainRss;
    for (auto _ : state) {
        Start plain, main;
        if (!RunProbe("plain", &plain) || !RunProbe("main", &main)) {
            state.SkipWithError("start_up_probe failed (run it by hand to see why)");
            return;
        }
        for (const char* kind : {"QLineEdit", "QComboBox", "QListWidget", "QPushButton", "QLabel", "QFrame",
                                 "QGroupBox", "QPlainTextEdit"}) {
            if (plain.fields[kind] != main.fields[kind]) {
                state.SkipWithError((std::string("not the same number of ") + kind).c_str());
                return;
            }
        }
        state.SetIterationTime(main.seconds);
        plainTimes.push_back(plain.seconds * 1e3);
        mainTimes.push_back(main.seconds * 1e3);
        plainRss.push_back(plain.rssMiB);
        mainRss.push_back(main.rssMiB);
        // All widgets, Qt's own inner ones included (a combo's list, once made).
        state.counters["plain_widgets"] = static_cast<double>(plain.fields["widgets"]);
        state.counters["main_widgets"] = static_cast<double>(main.fields["widgets"]);
    }
    state.counters["plain_ms"] = Median(plainTimes);
    state.counters["main_ms"] = Median(mainTimes);
    state.counters["time_ratio"] = Median(mainTimes) / Median(plainTimes);
    state.counters["plain_MiB"] = Median(plainRss);
    state.counters["main_MiB"] = Median(mainRss);
    state.counters["rss_ratio"] = Median(mainRss) / Median(plainRss);
}

BENCHMARK(MainWindowAgainstPlainDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
