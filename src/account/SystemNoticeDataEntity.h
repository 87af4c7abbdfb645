#pragma once

#include "data/json/BaseData.h"

// One system notice of the dealership: a title, a publication time and an HTML body.
class SystemNoticeDataEntity : public BaseData<SystemNoticeDataEntity> {
public:
    qint64 aid = 0;
    QString title;
    // As the server sends it, in milliseconds: the first ten digits of its decimal text are
    // the seconds since 1970.
    std::optional<qint64> time;
    QString url; // the notice's body, an HTML document (not an address)

    // The seconds part of `time`: the first ten characters of its decimal text, all of them
    // when it has fewer; empty without a time.
    QString secondsText() const;

    static const KeyMap& keyMap();
};
