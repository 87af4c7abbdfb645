#pragma once

#include <functional>
#include <string>
#include <vector>

// One figure of a benchmark: the work measured and a reference doing the plain version of
// the same work, timed in the same run. `runBenchFigures` times every pair with Google
// Benchmark and prints one line per figure to stdout, in the figure's unit:
//   bench NAME: VALUE ms, reference REF ms, ratio R (goal G)
struct BenchFigure {
    // Microseconds for work that takes well under a millisecond, which would read "0.00 ms".
    enum class Unit { Milliseconds, Microseconds };

    std::string name;
    std::function<void()> work;
    std::function<void()> reference;
    double goal;
    Unit unit = Unit::Milliseconds;
};

int runBenchFigures(int argc, char** argv, const std::vector<BenchFigure>& figures);
