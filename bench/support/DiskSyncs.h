#pragma once

#include <cstdint>

// Every flush to the disk the process asks for (fsync, fdatasync): SQLite's syncs of a database,
// its journal or log and their folder, and any other file's. Counted by standing in for the C
// library's calls, which the shared libraries (SQLite's among them) reach through this process;
// the calls still go to the C library. Safe on any thread.
class DiskSyncs {
public:
    static std::int64_t count();
};
