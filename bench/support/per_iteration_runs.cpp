// Keeps the per-iteration runs of each benchmark and gives their means; see
// per_iteration_runs.h.
#include "per_iteration_runs.h"

#include <cstdio>
#include <functional>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// Builds the key runs are stored and looked up under: the function name, plus "/" and the
// arguments when there are any. For example, "BM_Unload" with args "1000" gives "BM_Unload/1000",
// and with empty args it gives just "BM_Unload".
std::string benchmarkOf(const Run& run) {
    const benchmark::BenchmarkName& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// The mean of `value` over the runs that have one.
Measure meanOf(const std::string& benchmark, const std::vector<Run>* runs,
               const std::function<std::optional<double>(const Run&)>& value) {
    // Starts with no value and zero repetitions, and is returned that way when no runs were kept
    // for the benchmark or none of them yields a value.
    Measure measure{benchmark, std::nullopt, 0};
    if (!runs) return measure;
    double sum = 0.0;
    for (const Run& run : *runs) {
        const std::optional<double> v = value(run);
        // A run without the value, such as one lacking the counter, is skipped and not counted.
        // For example, values 2.0, none and 4.0 give a sum of 6 over 2 repetitions, so the mean is
        // 3.0.
        if (!v) continue;
        sum += *v;
        ++measure.repetitions;
    }
    if (measure.repetitions > 0) measure.value = sum / static_cast<double>(measure.repetitions);
    return measure;
}

// Turns a run's accumulated time into time per iteration, for example 0.5 s over 1000 iterations
// gives 0.0005. With zero iterations the total is returned as is, so there is no division by zero.
double perIteration(double accumulated, const Run& run) {
    return run.iterations > 0 ? accumulated / static_cast<double>(run.iterations) : accumulated;
}

}  // namespace

void PerIterationRuns::ReportRuns(const std::vector<Run>& runs) {
    // The console reporter prints first, so console output is unchanged, and the runs are then
    // kept.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Only measured iteration runs are kept; aggregate rows and runs with an error are dropped
        // here.
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        runs_[benchmarkOf(run)].push_back(run);
    }
}

Measure PerIterationRuns::cpuSeconds(const std::string& benchmark) const {
    // An unknown benchmark passes a null pointer, which gives a Measure with no value that still
    // carries the name for whyNoRatio.
    const auto it = runs_.find(benchmark);
    return meanOf(benchmark, it == runs_.end() ? nullptr : &it->second,
                  [](const Run& run) { return perIteration(run.cpu_accumulated_time, run); });
}

Measure PerIterationRuns::realSeconds(const std::string& benchmark) const {
    const auto it = runs_.find(benchmark);
    return meanOf(benchmark, it == runs_.end() ? nullptr : &it->second,
                  [](const Run& run) { return perIteration(run.real_accumulated_time, run); });
}

Measure PerIterationRuns::counter(const std::string& benchmark, const std::string& name) const {
    const auto it = runs_.find(benchmark);
    // `name` is captured by reference, which holds because the lambda is used only inside this
    // meanOf call.
    return meanOf(benchmark, it == runs_.end() ? nullptr : &it->second, [&name](const Run& run) {
        const auto c = run.counters.find(name);
        return c == run.counters.end() ? std::nullopt : std::optional<double>(c->second.value);
    });
}

std::vector<std::string> PerIterationRuns::withCounter(const std::string& name) const {
    std::vector<std::string> names;
    for (const auto& [benchmark, runs] : runs_) {
        // Computes the full mean only to test whether any kept run has the counter; the map's
        // iteration gives name order.
        if (counter(benchmark, name).value) names.push_back(benchmark);
    }
    return names;
}

std::optional<double> ratio(const Measure& top, const Measure& bottom) {
    if (!top.value || !bottom.value || *bottom.value == 0.0) return std::nullopt;
    return *top.value / *bottom.value;
}

std::string whyNoRatio(const Measure& top, const Measure& bottom) {
    // The top is checked first, so it is the side named when neither has a figure.
    for (const Measure* side : {&top, &bottom}) {
        if (!side->value)
            return side->benchmark + " gave no per-iteration result (left out by the filter, failed, or aggregates only)";
    }
    // Reached only when both sides have figures, so ratio declined because the bottom is zero.
    return bottom.benchmark + " measured 0";
}

void printRatio(const std::string& label, const Measure& top, const Measure& bottom, int precision,
                const std::string& note) {
    const std::optional<double> value = ratio(top, bottom);
    if (!value) {
        std::printf("%s: no ratio, %s\n", label.c_str(), whyNoRatio(top, bottom).c_str());
        return;
    }
    std::printf("%s: %.*f", label.c_str(), precision, *value);
    // For example, 3 and 3 runs print "means of 3 runs each", 3 and 1 print "means of 3 and 1
    // runs", and 1 and 1 add nothing.
    if (top.repetitions > 1 && top.repetitions == bottom.repetitions) {
        std::printf(", means of %zu runs each", top.repetitions);
    } else if (top.repetitions > 1 || bottom.repetitions > 1) {
        std::printf(", means of %zu and %zu runs", top.repetitions, bottom.repetitions);
    }
    // The note follows the figures directly, so the caller supplies any leading separator.
    std::printf("%s\n", note.c_str());
}
