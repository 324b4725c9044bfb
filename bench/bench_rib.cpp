// Cutting one rib (D-box sheeting, two spar notches, both stocks) from a 12 % section drawn with
// 100 to 2,000 points per surface: a DAT profile is at the low end, an outline refined along its
// smooth curve for a PDF at the high end.

#include "geometry/rib.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using velmora::Point;

std::vector<Point> surface(bool upper, int points) {
    std::vector<Point> surface;
    for (int i = 0; i < points; ++i) {
        const double t = static_cast<double>(i) / (points - 1);
        const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * (upper ? 1.0 - t : t)));
        const double half_thickness = 0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x +
                                             0.2843 * x * x * x - 0.1036 * x * x * x * x);
        surface.push_back(Point{x, upper ? half_thickness : -half_thickness});
    }
    return surface;
}

void BM_DBoxRib(benchmark::State &state) {
    const int points = static_cast<int>(state.range(0));
    const velmora::RibOutline outline =
        velmora::rib_outline_at_chord(surface(true, points), surface(false, points), 200.0);
    velmora::RibFeatures features;
    features.top_sheeting = {1.5, 0.0, 30.0};
    features.bottom_sheeting = {1.5, 0.0, 30.0};
    features.spars = {{25.0, true, 6.0, 6.0, velmora::RibFace::Top},
                      {25.0, true, 6.0, 6.0, velmora::RibFace::Bottom}};
    features.le_stock_mm = 5.0;
    features.te_stock_mm = 15.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::build_rib(outline, 200.0, features));
    }
}
BENCHMARK(BM_DBoxRib)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_FullSheetingRib(benchmark::State &state) {
    const int points = static_cast<int>(state.range(0));
    const velmora::RibOutline outline =
        velmora::rib_outline_at_chord(surface(true, points), surface(false, points), 200.0);
    velmora::RibFeatures features;
    features.top_sheeting = {1.5, 0.0, 100.0};
    features.bottom_sheeting = {1.5, 0.0, 100.0};
    features.le_stock_mm = 5.0;
    features.te_stock_mm = 25.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::build_rib(outline, 200.0, features));
    }
}
BENCHMARK(BM_FullSheetingRib)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
