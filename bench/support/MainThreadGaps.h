#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>

// How long the main thread's event loop went without running a timer that falls due every
// millisecond: the longest a tap would have waited for the app to take it. It counts only
// while running; a benchmark pauses it while it holds the main thread itself. The figure may
// be read from any thread, and then includes the stretch going on at that moment.
class MainThreadGaps : public QObject {
public:
    MainThreadGaps();

    void start();
    void pause();
    qint64 longestMs() const;

private:
    void tick();

    QTimer timer_;
    QElapsedTimer clock_;
    std::atomic<qint64> lastTickNs_ = 0;
    std::atomic<qint64> longestNs_ = 0;
    std::atomic<bool> running_ = false;
};
