#include "support/BenchFigure.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// Keeps the time per iteration of every run and prints nothing itself.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    std::map<std::string, double> milliseconds;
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
        benchmark::RegisterBenchmark((figure.name + "/work").c_str(), timed(figure.work))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((figure.name + "/reference").c_str(), timed(figure.reference))
            ->Unit(benchmark::kMillisecond);
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const BenchFigure& figure : figures) {
        const double work = reporter.milliseconds[figure.name + "/work"];
        const double reference = reporter.milliseconds[figure.name + "/reference"];
        std::printf("bench %s: %.2f ms, reference %.2f ms, ratio %.2f (goal %g)\n", figure.name.c_str(), work,
                    reference, reference > 0 ? work / reference : 0.0, figure.goal);
    }
    return 0;
}
