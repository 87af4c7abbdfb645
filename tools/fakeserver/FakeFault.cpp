#include "fakeserver/FakeFault.h"

namespace {
FakeFault ofKind(FakeFault::Kind kind) {
    FakeFault fault;
    fault.kind = kind;
    return fault;
}
} // namespace

FakeFault FakeFault::hold() { return ofKind(Kind::Hold); }

FakeFault FakeFault::delay(int ms) {
    FakeFault fault = ofKind(Kind::Delay);
    fault.delayMs = ms;
    return fault;
}

FakeFault FakeFault::dropConnection() { return ofKind(Kind::DropConnection); }

FakeFault FakeFault::actThenDrop() {
    return ofKind(Kind::ActThenDrop);
}

FakeFault FakeFault::actLate() { return ofKind(Kind::ActLate); }

FakeFault FakeFault::status(int httpStatus) {
    FakeFault fault = ofKind(Kind::HttpStatus);
    fault.httpStatus = httpStatus;
    return fault;
}

FakeFault FakeFault::bareStatus(int httpStatus) {
    FakeFault fault = ofKind(Kind::BareStatus);
    fault.httpStatus = httpStatus;
    return fault;
}

FakeFault FakeFault::wrongContentType() { return ofKind(Kind::WrongContentType); }
FakeFault FakeFault::notJson() { return ofKind(Kind::NotJson); }
FakeFault FakeFault::missingResult() { return ofKind(Kind::MissingResult); }

FakeFault FakeFault::refusal(qint64 returnCode, const QString& message) {
    FakeFault fault = ofKind(Kind::ReturnCode);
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

FakeFault FakeFault::after(int count) const {
    FakeFault delayed = *this;
    delayed.skip = count;
    return delayed;
}

FakeFault FakeFault::whenParam(const QString& key, const QString& value) const {
    FakeFault narrowed = *this;
    narrowed.whenKey = key;
    narrowed.whenValue = value;
    return narrowed;
}
