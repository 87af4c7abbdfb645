#pragma once

#include "data/json/BaseData.h"
#include "data/net/MResult.h"

// The envelope of every API reply.
class MResponseObj : public BaseData<MResponseObj> {
public:
    // The return code of a request whose session is no longer valid (its token expired, or the
    // salesperson signed in elsewhere): the server did nothing with the request.
    static constexpr qint64 kSessionNoLongerValid = -200;

    std::optional<qint64> returnCode; // 0 success, -200 session no longer valid, else a refusal
    QString message;
    std::optional<MResult> result; // nothing when the reply held "result": null

    static const KeyMap& keyMap();

    // The first entry of the result list, when it is an object.
    std::optional<QJsonObject> firstListEntry() const;
};
