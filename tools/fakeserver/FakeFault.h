#pragma once

#include <QString>

// A failure the fake server plays for one path instead of (or around) its normal answer.
struct FakeFault {
    enum class Kind {
        Hold,             // the normal answer, kept back until the test releases it
        Delay,            // the normal answer, written `delayMs` after the request arrived
        DropConnection,   // the connection is closed without an answer
        ActThenDrop,      // the endpoint acts, then the connection is closed without its answer
        ActLate,          // the endpoint acts only when the test releases the request
        HttpStatus,       // status `httpStatus` with an envelope body
        BareStatus,       // status `httpStatus` with no body and no content type
        WrongContentType, // a normal-looking body sent as "text/html"
        NotJson,          // a body that is not JSON, sent as JSON
        MissingResult,    // an envelope without "result"
        ReturnCode,       // an envelope with `returnCode` and `message` (-200 ends the session)
    };

    Kind kind = Kind::Hold;
    int httpStatus = 500;
    int delayMs = 0;
    qint64 returnCode = 0;
    QString message;
    int times = -1; // how many requests it answers; -1 until cleared
    int skip = 0;   // how many requests it lets pass untouched before it starts
    QString whenKey;   // when set, it answers only requests whose parameter `whenKey`
    QString whenValue; // is `whenValue`

    // Holds the reply until FakeServer::releaseHeld(), so a test acts while the request is known
    // to be in flight (FakeServer::heldCount() tells when it has arrived).
    static FakeFault hold();
    // Answers as usual, `ms` after the request arrived (the endpoint acts on arrival): a server
    // that takes its time. Each request waits on a timer of its own, so requests that arrive
    // together are answered together, and other requests are not held up meanwhile.
    static FakeFault delay(int ms);
    static FakeFault dropConnection();
    // The server does what the request asks (the endpoint runs and changes the data), then
    // closes the connection before answering: a client that sends the request again makes it
    // act twice.
    static FakeFault actThenDrop();
    // The request waits unanswered and the server does nothing with it until the test releases
    // it (FakeServer::releaseHeld); then it acts, with its clock as it is at that moment, and
    // answers if the client still listens. A client that timed out meanwhile gets nothing, yet
    // the server has acted. Dropped instead (FakeServer::dropHeld), it never acts.
    static FakeFault actLate();
    static FakeFault status(int httpStatus);
    static FakeFault bareStatus(int httpStatus);
    static FakeFault wrongContentType();
    static FakeFault notJson();
    static FakeFault missingResult();
    static FakeFault refusal(qint64 returnCode, const QString& message);
    static FakeFault sessionExpired(const QString& message = "登录已过期，请重新登录");

    // The same fault for the next `count` requests only.
    FakeFault only(int count) const;
    // The same fault from the request after the next `count` on (`after(1).only(1)`: the second
    // request fails, the others pass).
    FakeFault after(int count) const;
    // The same fault for requests whose parameter `key` is `value` only ("pageindex", "3").
    FakeFault whenParam(const QString& key, const QString& value) const;
};
