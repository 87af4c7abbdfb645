#include "support/DiskSyncs.h"

#include <atomic>

#include <dlfcn.h>

namespace {

std::atomic<std::int64_t> syncs = 0;

using SyncCall = int (*)(int);

// The C library's own call, past this stand-in.
SyncCall next(const char* name) {
    return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
}

int counted(SyncCall real, int file) {
    ++syncs;
    return real ? real(file) : -1;
}

} // namespace

extern "C" int fsync(int file) {
    static const SyncCall real = next("fsync");
    return counted(real, file);
}

extern "C" int fdatasync(int file) {
    static const SyncCall real = next("fdatasync");
    return counted(real, file);
}

std::int64_t DiskSyncs::count() {
    return syncs.load();
}
