// Importing a large DAT file: a name line and 52,000 coordinate lines (about 1 MB) in the common
// single-block order (trailing edge, upper surface, leading edge, lower surface, trailing edge),
// beside the bare baseline it is held to: one std::from_chars pass over the same bytes in memory,
// two numbers a line into a list of points. After the runs, the ratio is printed with its goal.

#include "bench_ratios.h"
#include "dat_io.h"
#include "file_io.h"
#include "models.h"
#include "text/numbers.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kPointCount = 52000;

std::string make_dat_text() {
    std::string text = "Benchmark profile 12%\n";
    auto append_point = [&](double x, double y) {
        text += "  " + velmora::format_fixed(x, 6) + "  " + velmora::format_fixed(y, 6) + "\n";
    };
    const auto half_thickness = [](double x) {
        return 0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x);
    };
    const std::size_t per_surface = kPointCount / 2;
    for (std::size_t i = 0; i < per_surface; ++i) {
        const double x = 1.0 - static_cast<double>(i) / static_cast<double>(per_surface - 1);
        append_point(x, half_thickness(x));
    }
    for (std::size_t i = 1; i <= per_surface; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(per_surface);
        append_point(x, -half_thickness(x));
    }
    return text;
}

const std::string &dat_text() {
    static const std::string text = make_dat_text();
    return text;
}

void set_counters(benchmark::State &state, std::size_t points) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dat_text().size()));
    state.counters["file_bytes"] = static_cast<double>(dat_text().size());
    state.counters["points"] = static_cast<double>(points);
}

void BM_ImportDatFile52001Lines(benchmark::State &state) {
    const auto path =
        std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()) + ".dat");
    velmora::write_file_atomically(path, dat_text());
    std::size_t points = 0;
    for (auto _ : state) {
        const auto content = velmora::import_dat_file(path);
        points = content.upper.size() + content.lower.size();
        benchmark::DoNotOptimize(points);
    }
    set_counters(state, points);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ImportDatFile52001Lines)->Unit(benchmark::kMillisecond);

// The bare baseline: after the name line, the two numbers of each line read by std::from_chars
// over the bytes already in memory, nothing checked.
void BM_BareFromCharsPass(benchmark::State &state) {
    const std::string &text = dat_text();
    std::size_t points = 0;
    for (auto _ : state) {
        std::vector<velmora::Point> read;
        const char *p = text.data() + text.find('\n') + 1;
        const char *const end = text.data() + text.size();
        while (p < end) {
            velmora::Point point;
            while (*p == ' ') {
                ++p;
            }
            p = std::from_chars(p, end, point.x).ptr;
            while (*p == ' ') {
                ++p;
            }
            p = std::from_chars(p, end, point.y).ptr;
            while (p < end && *p++ != '\n') {
            }
            read.push_back(point);
        }
        points = read.size();
        benchmark::DoNotOptimize(read.data());
    }
    set_counters(state, points);
}
BENCHMARK(BM_BareFromCharsPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return velmora::bench::run_with_ratios(
        argc, argv,
        {{"DAT import / bare from_chars pass", "BM_ImportDatFile52001Lines", "BM_BareFromCharsPass", 1.5}});
}
