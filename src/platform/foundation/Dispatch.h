#pragma once

#include <QObject>

#include <functional>

// Posting work between threads. Every block that runs later is tied to a context object:
// when the context is destroyed first, the block is dropped instead of run.
namespace Dispatch {

// Runs `block` on the main thread's event loop (later, even when called there).
void main(std::function<void()> block);
// The same, dropped when `context` is gone by then. `context` must live on the main thread.
void main(QObject* context, std::function<void()> block);
// Runs `block` on the main thread once, `seconds` from now (a Timer: tests may drive it),
// unless `context` is gone.
void after(double seconds, QObject* context, std::function<void()> block);
// Runs `block` on the app's background pool. The pool is the app's own, not Qt's global one:
// Qt's painting splits a large smooth scaling over its global pool and waits for it on the main
// thread, so long work there (a VIN read, a large picture's decode) would stall the screen. The
// application waits for the blocks still running as it ends.
void background(std::function<void()> block);
// Blocks until every block handed to background() has run, or for `milliseconds` at most when
// that is not negative; true when they all ran.
bool waitForBackground(int milliseconds = -1);
// True on the thread that runs the event loop.
bool isMainThread();

} // namespace Dispatch
