// How long recomputing every derived figure takes: the work behind each
// click on the sheet. A full log and every ring and armour figure in play.
#include <benchmark/benchmark.h>

#include "tests/figures/sheet_fixture.h"

static void RecomputeAllFigures(benchmark::State& state)
{
    SheetFixture f(6);
    f.log.entries.fill(2);
    f.log.count = static_cast<int>(state.range(0));
    for (ArmourFigures& piece : f.worn.armour) piece.fill(3.3);
    f.worn.headItemIndex = 52;
    f.worn.ring1 = 18;
    f.worn.ring2 = 40;
    for (auto _ : state) {
        f.Recompute();
        benchmark::DoNotOptimize(f.sheet);
    }
}
BENCHMARK(RecomputeAllFigures)->Arg(0)->Arg(368)->Arg(LevelUpLog::kCapacity);
