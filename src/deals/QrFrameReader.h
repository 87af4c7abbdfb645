#pragma once

#include "deals/ZBarScanner.h"

#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>

// Scans pictures for codes with ZBar off the main thread, one at a time: a picture offered
// while another is being scanned is dropped, never queued, so a camera's 30 frames a second
// cannot pile up work. What was found comes back on the main thread with the picture it was
// found in (an empty list when there was none). cancelAll() drops the scan under way.
class QrFrameReader : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList& texts, const QImage& picture)>;

    explicit QrFrameReader(QObject* parent = nullptr) : QObject(parent) {}

    // The settings each scan starts from; change them between scans.
    ZBarScanner& scanner() { return scanner_; }
    // Set on the main thread, before the first picture.
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // Starts scanning `picture`; false when it was dropped. Main thread only.
    bool read(const QImage& picture);
    void cancelAll() { ++generation_; }
    bool isBusy() const { return busy_; }

private:
    ZBarScanner scanner_;
    Handler handler_;
    bool busy_ = false;
    quint64 generation_ = 0;
};
