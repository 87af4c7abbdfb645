#pragma once

#include <functional>
#include <string>
#include <vector>

// One figure of a benchmark: the work measured and a reference doing the plain version of
// the same work, timed in the same run. `runBenchFigures` times every pair with Google
// Benchmark and prints one line per figure to stdout:
//   bench NAME: VALUE ms, reference REF ms, ratio R (goal G)
struct BenchFigure {
    std::string name;
    std::function<void()> work;
    std::function<void()> reference;
    double goal;
};

int runBenchFigures(int argc, char** argv, const std::vector<BenchFigure>& figures);
