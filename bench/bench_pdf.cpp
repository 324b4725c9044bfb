// The PDF writer on a long series: 1,000 members of one 200-point profile, written to a file.
// A document's pages are deflated on other threads while it is drawn, so the times are wall
// times and the CPU column is the whole process's.
#include "pdf_export.h"
#include "tiled_pdf_export.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

using namespace velmora;

namespace {

AirfoilProfile profile_with_points(int points_per_surface) {
    AirfoilProfile profile;
    const auto half_thickness = [](double x) {
        return 0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                      0.1015 * x * x * x * x);
    };
    for (int i = points_per_surface - 1; i >= 0; --i) {
        const double x = 0.5 * (1.0 - std::cos(M_PI * i / (points_per_surface - 1)));
        profile.upper.push_back({x, half_thickness(x)});
    }
    for (int i = 0; i < points_per_surface; ++i) {
        const double x = 0.5 * (1.0 - std::cos(M_PI * i / (points_per_surface - 1)));
        profile.lower.push_back({x, -half_thickness(x)});
    }
    return profile;
}

// Chords from 100 to 250 mm: the shorter ones share portrait pages, the longer ones get
// landscape pages of their own.
void BM_SeriesOfOneThousand(benchmark::State &state) {
    const AirfoilProfile profile = profile_with_points(100);
    const int count = static_cast<int>(state.range(0));
    std::vector<double> chords;
    for (int i = 0; i < count; ++i) {
        chords.push_back(100.0 + 150.0 * i / (count - 1));
    }
    const auto path =
        std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()) + ".pdf");
    for (auto _ : state) {
        generate_airfoil_series_pdf(path, "P12", profile.upper, profile.lower, chords);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["members_per_s"] =
        benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SeriesOfOneThousand)
    ->Arg(1000)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_OneProfileTemplate(benchmark::State &state) {
    const AirfoilProfile profile = profile_with_points(100);
    const auto path =
        std::filesystem::temp_directory_path() / ("velmora-bench-one-" + std::to_string(::getpid()) + ".pdf");
    for (auto _ : state) {
        generate_airfoil_template_pdf(path, "P12", profile.upper, profile.lower, 150.0);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OneProfileTemplate)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Ribs larger than a page: one 200-point profile at 400 to 2,000 mm over A4 pages, and a series
// of 50 at 300 to 1,000 mm, laid out (which pages hold a line) and written.
void BM_TiledTemplate(benchmark::State &state) {
    const AirfoilProfile profile = profile_with_points(100);
    const int count = static_cast<int>(state.range(0));
    const double longest = static_cast<double>(state.range(1));
    std::vector<TemplateVariant> variants;
    for (int i = 0; i < count; ++i) {
        const double chord = count == 1 ? longest : 300.0 + (longest - 300.0) * i / (count - 1);
        variants.push_back({"P12", profile.upper, profile.lower, chord});
    }
    const auto path = std::filesystem::temp_directory_path() /
                      ("velmora-bench-tiled-" + std::to_string(::getpid()) + ".pdf");
    std::size_t pages = 0;
    for (auto _ : state) {
        pages = generate_tiled_pdf(path, variants, "P12 - series");
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}
BENCHMARK(BM_TiledTemplate)
    ->Args({1, 400})
    ->Args({1, 2000})
    ->Args({50, 1000})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
