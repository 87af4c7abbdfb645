#pragma once

#include "data/json/BaseData.h"

#include <QJsonArray>

// The result part of a reply: a paged list and its counts; every field is optional.
class MResult : public BaseData<MResult> {
public:
    std::optional<qint64> rowCount;
    std::optional<qint64> pageCount;
    std::optional<qint64> pageIndex; // from 1
    std::optional<qint64> lastupdatetime; // server time, milliseconds since 1970
    QJsonArray list; // each request maps the entries into its own records; empty when not given
    bool hasList = false; // whether the reply gave a "list" (null counts as not given)

    static const KeyMap& keyMap();
};
