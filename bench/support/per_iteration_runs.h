// The measurements a benchmark program prints its closing figures and ratios
// from. PerIterationRuns is the console reporter that also keeps every
// per-iteration run (one per repetition); the mean, median, stddev and cv rows
// --benchmark_repetitions adds, complexity rows and failed runs are never kept,
// so a figure is always the mean of measured runs. A benchmark is named by its
// function name and arguments ("BM_Unload/1000", "pile500/ours"), without the
// iterations, repetitions or time suffixes of the printed name. A benchmark
// that gave no per-iteration run (left out by --benchmark_filter, failed, or
// shown by aggregates only) has no figure, and a ratio over it says so.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// One figure of one benchmark: the mean over its repetitions, or none.
struct Measure {
    std::string benchmark;
    std::optional<double> value;
    size_t repetitions = 0;
};

class PerIterationRuns : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    Measure cpuSeconds(const std::string& benchmark) const;   // processor time per iteration
    Measure realSeconds(const std::string& benchmark) const;  // wall-clock time per iteration
    Measure counter(const std::string& benchmark, const std::string& name) const;
    // The benchmarks that gave a per-iteration run with the counter `name`, in name order.
    std::vector<std::string> withCounter(const std::string& name) const;

private:
    std::map<std::string, std::vector<Run>> runs_;
};

// top / bottom, or none when a side has no figure or the bottom is zero.
std::optional<double> ratio(const Measure& top, const Measure& bottom);
// Why ratio(top, bottom) has none, naming the side at fault.
std::string whyNoRatio(const Measure& top, const Measure& bottom);

// Prints "<label>: <top / bottom><note>" with `precision` decimals, or the
// reason there is no ratio: a side with no figure, or a bottom of zero.
void printRatio(const std::string& label, const Measure& top, const Measure& bottom, int precision,
                const std::string& note = "");
