#pragma once

#include "data/json/BaseData.h"

#include <QString>

#include <optional>

// A follow-up note about a customer: a state, a level and a text. A note the server has not
// accepted yet has ID -1 and waits in the follow-up queue. From JSON: the time arrives in
// milliseconds, the level and the state as codes.
class TraceDetailEntity : public BaseData<TraceDetailEntity> {
public:
    qint64 ID = -1; // the server's follow-up id
    qint64 salesID = 0;
    qint64 customerID = 0;
    QString name;         // the salesperson's name
    QString customerName; // the customer's shown name
    QString phone;        // the customer's mobile number
    qint64 time = 0;      // whole seconds since 1970
    QString marklevel;    // level text such as "H级"
    QString tracestate;   // state text such as "到店"
    QString content;
    bool canEdit = false;    // written by the signed-in user
    bool noUploaded = false; // the note waits in the follow-up queue
    // An upload of the waiting note went out and no answer came (time-out, connection lost):
    // the server may hold it already, so it is looked for there before it is sent again.
    bool sentUnanswered = false;
    // When it was written on the running clock (whole seconds, Clock::runningMSecs) and the boot
    // that clock belongs to: the upload rule's time of it, which no setting of the wall clock
    // moves. Unset on a note the server sent.
    std::optional<qint64> runningTime;
    QString boot;
    // The note's row in the follow-up queue, once it has one. Two notes saved in the same
    // second share their time, so the queue acts on this row alone when it is known.
    std::optional<qint64> queueRowID;

    static const KeyMap& keyMap();

    QString timeHHmm() const; // the time of day of `time`
};
