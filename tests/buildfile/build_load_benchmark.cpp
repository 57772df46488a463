// A whole load through the "Load" button, headless: reading and checking the
// file, two hidden pickers (each building its own catalogue and tables),
// eight slots and every figure of the sheet. Also the refusal of a file
// whose last line is cut, which stops before any picker is made.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "buildfile/build_file_format.h"
#include "resources/resources.h"
#include "resources/sheet_templates.h"
#include "sheet/main_dialog.h"
#include "tests/buildfile/sample_builds.h"
#include "ui/headless/headless_backend.h"
#include "ui/user_input.h"

namespace {

std::string WriteBuild(const std::string& name, const std::string& bytes) {
  static std::string dir = [] {
    char tmpl[] = "/tmp/build-bench-XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

void LoadThroughButton(benchmark::State& state, bool cut) {
  ui::headless::Reset();
  RegisterResources();
  const catalog::WeaponCatalog catalog;
  const equipment::WeaponVocabulary vocabulary;
  buildfile::BuildRecord build =
      sample_builds::Raised(9, {50, 50, 50, 50, 50, 50, 50, 50}, 50);
  sample_builds::Equip(build, 3, catalog, vocabulary);
  std::string bytes = buildfile::FormatBuildFile(build).value();
  if (cut) bytes.resize(bytes.size() / 2);
  const std::string path = WriteBuild(cut ? "cut.txt" : "whole.txt", bytes);

  MainDialog sheet(nullptr);
  if (!sheet.Create(kMainDialogTemplateId, nullptr)) {
    state.SkipWithError("the main window cannot be made");
    return;
  }
  sheet.ShowWindow(ui::SW_SHOW);
  for (auto _ : state) {
    ui::headless::AnswerFileDialog(path);
    ui::user::Click(sheet, 1134);
  }
  // The whole build puts 持たざるもの at level 318; the cut one changes nothing.
  if (sheet.level != (cut ? 4 : 318)) state.SkipWithError("the load did not do what it should");
  sheet.DestroyWindow();
}

void WholeLoad(benchmark::State& state) { LoadThroughButton(state, false); }
void RefusedLoad(benchmark::State& state) { LoadThroughButton(state, true); }

BENCHMARK(WholeLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(RefusedLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
