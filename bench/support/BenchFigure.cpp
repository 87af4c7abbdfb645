#include "support/BenchFigure.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

bool inMicroseconds(const BenchFigure& figure) { return figure.unit == BenchFigure::Unit::Microseconds; }

// Keeps the time per iteration of every run, in the run's unit, and prints nothing itself.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    std::map<std::string, double> times;
};

} // namespace

int runBenchFigures(int argc, char** argv, const std::vector<BenchFigure>& figures) {
    benchmark::Initialize(&argc, argv);
    for (const BenchFigure& figure : figures) {
        auto timed = [](const std::function<void()>& body) {
            return [body](benchmark::State& state) {
                for (auto _ : state) {
                    body();
                }
            };
        };
        const benchmark::TimeUnit unit = inMicroseconds(figure) ? benchmark::kMicrosecond : benchmark::kMillisecond;
        benchmark::RegisterBenchmark((figure.name + "/work").c_str(), timed(figure.work))->Unit(unit);
        benchmark::RegisterBenchmark((figure.name + "/reference").c_str(), timed(figure.reference))->Unit(unit);
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const BenchFigure& figure : figures) {
        const double work = reporter.times[figure.name + "/work"];
        const double reference = reporter.times[figure.name + "/reference"];
        const char* unit = inMicroseconds(figure) ? "us" : "ms";
        std::printf("bench %s: %.2f %s, reference %.2f %s, ratio %.2f (goal %g)\n", figure.name.c_str(), work, unit,
                    reference, unit, reference > 0 ? work / reference : 0.0, figure.goal);
    }
    return 0;
}
