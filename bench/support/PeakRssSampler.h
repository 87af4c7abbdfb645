#pragma once

#include <functional>

// The peak growth of the process's resident memory while `work` runs, in MiB, sampled on a
// thread of its own. Freed heap is handed back to the system first, so that what an earlier
// run left behind does not hide this run's growth.
double peakRssGrowthMiB(const std::function<void()>& work);

// The process's resident memory as it stands, in MiB, freed heap and all.
double residentMiB();
