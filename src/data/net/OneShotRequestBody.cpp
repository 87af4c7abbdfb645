/*
 * Serves a byte array as a seekable device until the first read, which sets a flag that seek
 * checks from then on.
 */
#include "data/net/OneShotRequestBody.h"

#include <cstring>

OneShotRequestBody::OneShotRequestBody(QByteArray body, QObject* parent)
    : QIODevice(parent), body_(std::move(body)) {
    // Unbuffered, so that pos() is where the network layer has read to.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool OneShotRequestBody::seek(qint64 position) {
    if (read_) {
        return false;
    }
    return QIODevice::seek(position);
}

qint64 OneShotRequestBody::readData(char* data, qint64 maxSize) {
    read_ = true;
    // With 10 bytes held, pos() at 8 and maxSize 4, this gives 2; at the end it gives 0.
    const qint64 count = qBound(qint64(0), body_.size() - pos(), maxSize);
    std::memcpy(data, body_.constData() + pos(), size_t(count));
    return count;
}

qint64 OneShotRequestBody::writeData(const char*, qint64) {
    return -1;
}
