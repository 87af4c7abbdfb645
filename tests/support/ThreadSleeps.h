#pragma once

#include <sys/types.h>

// What the kernel says of a thread of this process: a test that hands work to a thread which
// then blocks (a call that waits for its answer) tells from it that the thread got that far.
namespace ThreadSleeps {

// The calling thread's id, as /proc/self/task names it.
pid_t currentThreadId();
// Whether the thread `tid` of this process sleeps in the kernel: it waits on a lock, a
// condition or a future.
bool sleeps(pid_t tid);

} // namespace ThreadSleeps
