#include "fakeserver/FakeFault.h"

FakeFault FakeFault::delay(double seconds) {
    FakeFault fault;
    fault.kind = Kind::Delay;
    fault.seconds = seconds;
    return fault;
}

FakeFault FakeFault::dropConnection() {
    FakeFault fault;
    fault.kind = Kind::DropConnection;
    return fault;
}

FakeFault FakeFault::status(int httpStatus) {
    FakeFault fault;
    fault.kind = Kind::HttpStatus;
    fault.httpStatus = httpStatus;
    return fault;
}

FakeFault FakeFault::wrongContentType() {
    FakeFault fault;
    fault.kind = Kind::WrongContentType;
    return fault;
}

FakeFault FakeFault::notJson() {
    FakeFault fault;
    fault.kind = Kind::NotJson;
    return fault;
}

FakeFault FakeFault::missingResult() {
    FakeFault fault;
    fault.kind = Kind::MissingResult;
    return fault;
}

FakeFault FakeFault::refusal(qint64 returnCode, const QString& message) {
    FakeFault fault;
    fault.kind = Kind::ReturnCode;
    fault.returnCode = returnCode;
    fault.message = message;
    return fault;
}

FakeFault FakeFault::sessionExpired(const QString& message) { return refusal(-200, message); }

FakeFault FakeFault::only(int count) const {
    FakeFault limited = *this;
    limited.times = count;
    return limited;
}
