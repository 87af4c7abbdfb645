#pragma once

#include "data/store/SentCar.h"

#include <QString>

// A seeded world of a few cars of one customer, model and date sent from one device, with its own
// truth: when each send counted the history and went, whether and when the server stored it, and
// whether its answer came; the device knew the server's clock at each moment only within bounds
// that hold the truth, or not at all. One of them, whose answer was lost, is looked for in the
// deal history as the device does where the server lists its buyer nowhere: the entries stored
// after its count that show its customer, model and date, against the other cars sent from here
// that may be one of them.
class AlikeCarsWorld {
public:
    struct Outcome {
        bool stored = false;   // the truth: the looked-for send was stored
        bool claimed = false;  // the device takes it for stored
        // The device could tell it was stored: every other car's answer came, on a known clock,
        // before the history counted it, or the other went, on a known clock, long after it.
        bool tellable = false;
        QString story;         // what happened, for a failing seed
    };

    explicit AlikeCarsWorld(quint32 seed) : seed_(seed) {}
    Outcome run() const;

private:
    quint32 seed_;
};
