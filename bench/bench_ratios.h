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
    std::string velmora;  // benchmark function name (BM_...)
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

private:
    std::map<std::string, Times> sums_;
    std::map<std::string, int> counts_;

public:
    void ReportRuns(const std::vector<Run> &runs) override {
        // With --benchmark_repetitions the mean of the repetitions counts.
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) {
                continue;
            }
            const double to_ns = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Times &sum = sums_[run.run_name.function_name];
            sum.real_ns += run.GetAdjustedRealTime() * to_ns;
            sum.cpu_ns += run.GetAdjustedCPUTime() * to_ns;
            const double count = ++counts_[run.run_name.function_name];
            times[run.run_name.function_name] = {sum.real_ns / count, sum.cpu_ns / count};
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
