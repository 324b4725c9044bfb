// Making a NACA section, and everything the NACA dialog does at each keystroke: make it,
// normalise it as the store will and analyse it, from the default 100 up to 10,000 points per
// surface.

#include "geometry/analysis.h"
#include "geometry/naca.h"
#include "profile_normalization.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

void BM_MakeNacaProfile(benchmark::State &state) {
    const NacaOptions options{"23012", state.range(0)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(make_naca_profile(options));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_MakeNacaProfile)->Arg(100)->Arg(1000)->Arg(10000);

void BM_NacaDialogUpdate(benchmark::State &state) {
    const NacaOptions options{"23012", state.range(0)};
    for (auto _ : state) {
        const NacaProfile profile = make_naca_profile(options);
        const auto [upper, lower] = _normalize_for_dat_standard(profile.upper, profile.lower);
        benchmark::DoNotOptimize(_analyze_profile(upper, lower));
    }
}
BENCHMARK(BM_NacaDialogUpdate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
