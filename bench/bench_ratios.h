#pragma once
// A main for the benchmark programs that set Velmora beside a bare baseline: runs the benchmarks
// as usual, then prints for each pair the ratio of their times in this run (wall and CPU time per
// iteration) and the goal it is held to. Nothing fails on a figure.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace velmora::bench {

struct Ratio {
    std::string label;
    std::string velmora;  // benchmark name, without "/iterations:N"
    std::string baseline; // benchmark name of the bare work
    double goal;          // the ratio Velmora should stay at or below
};

// Remembers the time per iteration of every run while the console shows it.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real_ns = 0.0;
        double cpu_ns = 0.0;
    };
    std::map<std::string, Times> times;

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) {
                continue;
            }
            std::string name = run.benchmark_name();
            if (const auto cut = name.find("/iterations:"); cut != std::string::npos) {
                name.resize(cut);
            }
            const double iterations = static_cast<double>(run.iterations);
            times[name] = {run.real_accumulated_time * 1e9 / iterations,
                           run.cpu_accumulated_time * 1e9 / iterations};
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

inline int run_with_ratios(int argc, char **argv, const std::vector<Ratio> &ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-52s %10s %10s %8s\n", "Velmora / bare baseline, this run", "wall", "CPU", "goal");
    for (const Ratio &ratio : ratios) {
        const auto velmora = reporter.times.find(ratio.velmora);
        const auto baseline = reporter.times.find(ratio.baseline);
        if (velmora == reporter.times.end() || baseline == reporter.times.end()) {
            continue; // filtered out
        }
        const double wall = velmora->second.real_ns / baseline->second.real_ns;
        const double cpu = velmora->second.cpu_ns / baseline->second.cpu_ns;
        std::printf("%-52s %9.2fx %9.2fx %6.2fx %s\n", ratio.label.c_str(), wall, cpu, ratio.goal,
                    wall <= ratio.goal ? "met" : "NOT met");
    }
    return 0;
}

} // namespace velmora::bench
