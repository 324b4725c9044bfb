// Blending a two-profile series and analysing one profile, at the sizes of real coordinate
// files (about 100 points per surface).

#include "geometry/analysis.h"
#include "geometry/blending.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using namespace velmora;

namespace {

// A four-digit-series style section: maximum camber m at position p, thickness t, with
// points_per_surface points on each surface, denser at the ends, in the store's order.
AirfoilProfile four_digit_section(double m, double p, double t, int points_per_surface) {
    AirfoilProfile profile;
    profile.name = "section";
    for (int i = 0; i < points_per_surface; ++i) {
        const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * i / (points_per_surface - 1)));
        const double half = 5.0 * t *
                            (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                             0.1015 * x * x * x * x);
        const double mean = x < p ? m / (p * p) * (2.0 * p * x - x * x)
                                  : m / ((1.0 - p) * (1.0 - p)) * (1.0 - 2.0 * p + 2.0 * p * x - x * x);
        profile.lower.push_back({x, mean - half});
        profile.upper.insert(profile.upper.begin(), {x, mean + half});
    }
    return profile;
}

// One series of `members` blends from a to b, t = k / (members - 1), as the two-profile series
// computes it for its preview and its files.
void BM_BlendSeries(benchmark::State &state) {
    const int members = static_cast<int>(state.range(0));
    const int points_per_surface = static_cast<int>(state.range(1));
    const AirfoilProfile a = four_digit_section(0.02, 0.4, 0.12, points_per_surface);
    const AirfoilProfile b = four_digit_section(0.0, 0.4, 0.09, points_per_surface);
    for (auto _ : state) {
        for (int k = 0; k < members; ++k) {
            SurfacePair blended = _interpolate_profiles(a, b, static_cast<double>(k) / (members - 1));
            benchmark::DoNotOptimize(blended);
        }
    }
    state.counters["members/s"] =
        benchmark::Counter(static_cast<double>(members), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BlendSeries)->Args({1000, 100})->Args({1000, 200})->Unit(benchmark::kMillisecond);

// The heights of one curve at its stations, each found by a fresh walk from the front of the
// curve: what the blend would cost per curve without its forward cursor.
void BM_CurveHeightsByFreshWalk(benchmark::State &state) {
    const int points = static_cast<int>(state.range(0));
    const std::vector<Point> curve = _build_x_curve(four_digit_section(0.02, 0.4, 0.12, points).lower);
    const std::vector<double> stations = _cosine_stations(points);
    for (auto _ : state) {
        double sum = 0.0;
        for (const double x : stations) {
            sum += _interpolate_y_on_curve(curve, x);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CurveHeightsByFreshWalk)->Arg(100)->Arg(200);

void BM_AnalyzeProfile(benchmark::State &state) {
    const AirfoilProfile profile = four_digit_section(0.02, 0.4, 0.12, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ProfileAnalysis analysis = _analyze_profile(profile.upper, profile.lower);
        benchmark::DoNotOptimize(analysis);
    }
}
BENCHMARK(BM_AnalyzeProfile)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
