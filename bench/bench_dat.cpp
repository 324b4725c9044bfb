// Importing a large DAT file: about 1 MB of coordinate lines in the common single-block order
// (trailing edge, upper surface, leading edge, lower surface, trailing edge).

#include "dat_io.h"
#include "file_io.h"
#include "text/numbers.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string make_dat_text(std::size_t target_bytes) {
    std::string text = "Benchmark profile 12%\n";
    // Each line is 22 bytes ("  0.123456  -0.012345\n" less one for positive y); half per surface.
    const std::size_t lines = target_bytes / 22;
    const std::size_t per_surface = lines / 2;
    auto append_point = [&](double x, double y) {
        text += "  " + velmora::format_fixed(x, 6) + "  " + velmora::format_fixed(y, 6) + "\n";
    };
    for (std::size_t i = 0; i <= per_surface; ++i) {
        const double x = 1.0 - static_cast<double>(i) / static_cast<double>(per_surface);
        append_point(x, 0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x));
    }
    for (std::size_t i = 1; i <= per_surface; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(per_surface);
        append_point(x, -0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x));
    }
    return text;
}

void BM_ImportDatFile1MB(benchmark::State &state) {
    const auto path =
        std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()) + ".dat");
    const std::string text = make_dat_text(1 << 20);
    velmora::write_file_atomically(path, text);
    std::size_t points = 0;
    for (auto _ : state) {
        const auto content = velmora::import_dat_file(path);
        points = content.upper.size() + content.lower.size();
        benchmark::DoNotOptimize(points);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.counters["points"] = static_cast<double>(points);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ImportDatFile1MB)->Unit(benchmark::kMillisecond);

} // namespace
