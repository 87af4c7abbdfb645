#include "support/PeakRssSampler.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

long long residentBytes() {
    long long pages = 0;
    long long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

double peakRssGrowthMiB(const std::function<void()>& work) {
    malloc_trim(0);
    const long long baseline = residentBytes();
    std::atomic<long long> peak{baseline};
    std::atomic<bool> running{true};
    std::thread sampler([&] {
        while (running) {
            peak = std::max(peak.load(), residentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    work();
    running = false;
    sampler.join();
    peak = std::max(peak.load(), residentBytes());
    return double(peak - baseline) / (1024.0 * 1024.0);
}

double residentMiB() {
    return double(residentBytes()) / (1024.0 * 1024.0);
}
