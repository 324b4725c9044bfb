// The packer on tapered panels as builders make them, from 10 to 10,000 ribs (the largest
// series the program lays out), on 100 x 1000 mm balsa sheets and on a 400 x 600 mm laser bed
// with 3 mm gaps. Besides the time, each run reports the sheets used and how much of their area
// the ribs' bounding boxes cover (above 1 where turned ribs interlock); the README quotes these.

#include "sheet_layout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using velmora::Point;

// A NACA 2412 surface with 100 points, upper surface trailing edge first.
std::vector<Point> surface(bool upper) {
    std::vector<Point> points;
    constexpr int kPoints = 100;
    for (int i = 0; i < kPoints; ++i) {
        const double t = static_cast<double>(i) / (kPoints - 1);
        const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * (upper ? 1.0 - t : t)));
        const double half = 0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                                   0.1036 * x * x * x * x);
        const double camber =
            x < 0.4 ? 0.02 / 0.16 * (0.8 * x - x * x) : 0.02 / 0.36 * (0.2 + 0.8 * x - x * x);
        points.push_back(Point{x, camber + (upper ? half : -half)});
    }
    return points;
}

// A panel tapering from 250 to 120 mm; long series repeat the taper, as the panels of a wing.
std::vector<velmora::TemplateVariant> panel(std::size_t ribs) {
    const auto upper = surface(true);
    const auto lower = surface(false);
    std::vector<velmora::TemplateVariant> variants;
    for (std::size_t i = 0; i < ribs; ++i) {
        const double t = static_cast<double>(i % 20) / 19.0;
        variants.push_back({"NACA 2412", upper, lower, 250.0 - 130.0 * t});
    }
    return variants;
}

void run(benchmark::State &state, const velmora::SheetLayoutOptions &options) {
    const auto variants = panel(static_cast<std::size_t>(state.range(0)));
    velmora::SheetLayout layout;
    for (auto _ : state) {
        layout = velmora::lay_out_on_sheets(variants, options);
        benchmark::DoNotOptimize(layout);
    }
    state.counters["sheets"] = static_cast<double>(layout.sheets.size());
    state.counters["bbox_share"] = velmora::bounding_box_share(layout);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NestBalsaSheets(benchmark::State &state) {
    run(state, {100.0, 1000.0, 3.0, true});
}
BENCHMARK(BM_NestBalsaSheets)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_NestBalsaSheetsUpright(benchmark::State &state) {
    run(state, {100.0, 1000.0, 3.0, false});
}
BENCHMARK(BM_NestBalsaSheetsUpright)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_NestLaserBed(benchmark::State &state) {
    run(state, {400.0, 600.0, 3.0, true});
}
BENCHMARK(BM_NestLaserBed)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
