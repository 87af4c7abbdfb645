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
// Runs `block` on the shared background pool.
void background(std::function<void()> block);
// True on the thread that runs the event loop.
bool isMainThread();

} // namespace Dispatch
