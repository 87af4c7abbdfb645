/*
 * Keeps the running test's name in a fixed buffer as tests start and end, so that the handler for
 * a fatal signal can print it with the stack. The handler reports to standard error first and then
 * to the log that install opened.
 */
#include "support/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

namespace {

// The handler may only use what is safe in a signal handler: fixed buffers and write().
char runningTest[512] = "(between tests)";
int logFile = -1;

// A negative descriptor, as logFile is when the log could not be opened, is skipped. A failed or
// short write is let go, as the process is dying anyway.
void writeText(int fd, const char* text) {
    if (fd >= 0) {
        const ssize_t written = ::write(fd, text, std::strlen(text));
        static_cast<void>(written);
    }
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    // Of the signals install takes over, only SIGABRT is left here.
    default:
        return "SIGABRT";
    }
}

void report(int fd, int signal) {
    writeText(fd, "\n*** test process died of ");
    writeText(fd, signalName(signal));
    writeText(fd, " in ");
    writeText(fd, runningTest);
    writeText(fd, "\n");
    void* frames[64];
    const int depth = backtrace(frames, 64);
    if (fd >= 0) {
        backtrace_symbols_fd(frames, depth, fd);
    }
}

void onFatalSignal(int signal) {
    report(STDERR_FILENO, signal);
    report(logFile, signal);
    // With the default action back, raising the signal again ends the process by that same signal;
    // without the reset it would lead back into this handler.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void remember(const char* text) {
    std::strncpy(runningTest, text, sizeof(runningTest) - 1);
    // strncpy writes no terminator when the text fills its limit, so a name longer than 511
    // characters is cut there and ended here.
    runningTest[sizeof(runningTest) - 1] = '\0';
}

} // namespace

void CrashReport::install(const char* logPath) {
    logFile = ::open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // backtrace() loads its helper library on first use, which is not safe inside the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        std::signal(signal, onFatalSignal);
    }
}

void CrashReport::OnTestStart(const testing::TestInfo& test) {
    remember((std::string(test.test_suite_name()) + "." + test.name()).c_str());
}

void CrashReport::OnTestEnd(const testing::TestInfo&) { remember("(between tests)"); }
