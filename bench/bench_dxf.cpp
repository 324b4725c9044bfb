// The DXF writer on the largest drawing the program makes: a series of up to 1,000 members of a
// 200-point profile, written to a file in the system's temporary folder.

#include "dxf_export.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

using velmora::Point;

// A symmetric 12 % section with 100 points per surface, upper surface trailing edge first.
std::vector<Point> surface(bool upper) {
    std::vector<Point> points;
    constexpr int kPoints = 100;
    for (int i = 0; i < kPoints; ++i) {
        const double t = static_cast<double>(i) / (kPoints - 1);
        const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * (upper ? 1.0 - t : t)));
        const double half_thickness = 0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x +
                                             0.2843 * x * x * x - 0.1036 * x * x * x * x);
        points.push_back(Point{x, upper ? half_thickness : -half_thickness});
    }
    return points;
}

void BM_SeriesDxf(benchmark::State &state) {
    const auto upper = surface(true);
    const auto lower = surface(false);
    const auto members = static_cast<std::size_t>(state.range(0));
    std::vector<double> chords;
    for (std::size_t i = 0; i < members; ++i) {
        chords.push_back(100.0 + static_cast<double>(i) * 0.1);
    }
    const auto path = std::filesystem::temp_directory_path() / "velmora_bench_series.dxf";
    for (auto _ : state) {
        velmora::generate_airfoil_series_dxf(path, "Bench 12%", upper, lower, chords);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(members));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SeriesDxf)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
