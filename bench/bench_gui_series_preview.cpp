// One redraw of the two-profile series preview for a very long series, in a 400-pixel-high
// view: with a fresh cache (the first drawing, or a change of profile) and while scrolling by
// one wheel unit with the cache kept.
#include "gui/canvas/series_preview.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace velmora;

namespace {

// A symmetric section of the given thickness with 100 points on each surface, x cosine-spaced.
AirfoilProfile symmetric_section(const char *name, double thickness) {
    AirfoilProfile profile{1, name, {}, {}};
    const int n = 100;
    for (int i = 0; i < n; ++i) {
        const double x = 0.5 * (1 - std::cos(M_PI * i / (n - 1)));
        const double y = 5 * thickness *
                         (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                          0.1036 * x * x * x * x);
        profile.lower.push_back({x, -y});
        profile.upper.insert(profile.upper.begin(), {x, y});
    }
    return profile;
}

constexpr long long kCount = 1'000'000;
constexpr double kViewHeight = 400;
constexpr double kWidth = 520;

void BM_SeriesPreviewRedrawFreshCache(benchmark::State &state) {
    const AirfoilProfile first = symmetric_section("thin", 0.09);
    const AirfoilProfile last = symmetric_section("thick", 0.15);
    const double top = series_scroll_height(kCount) / 2;
    for (auto _ : state) {
        SeriesMemberCache cache;
        SeriesPreview preview = build_series_preview(first, last, kCount, {kWidth, top, kViewHeight}, cache);
        benchmark::DoNotOptimize(preview.list.data());
    }
}
BENCHMARK(BM_SeriesPreviewRedrawFreshCache)->Unit(benchmark::kMicrosecond);

void BM_SeriesPreviewRedrawScrollingOneUnit(benchmark::State &state) {
    const AirfoilProfile first = symmetric_section("thin", 0.09);
    const AirfoilProfile last = symmetric_section("thick", 0.15);
    SeriesMemberCache cache;
    double top = series_scroll_height(kCount) / 2;
    for (auto _ : state) {
        top += 20;
        SeriesPreview preview = build_series_preview(first, last, kCount, {kWidth, top, kViewHeight}, cache);
        benchmark::DoNotOptimize(preview.list.data());
    }
}
BENCHMARK(BM_SeriesPreviewRedrawScrollingOneUnit)->Unit(benchmark::kMicrosecond);

} // namespace
