#pragma once

#include "detail/TraceDetailEntity.h"

#include <QString>

#include <optional>

// What the follow-up editor hands to the screen that opened it. Codes of levels and states are
// those of LevelTransformHelper.
class AddNoteDelegate {
public:
    virtual ~AddNoteDelegate() = default;

    // A new follow-up (no id).
    virtual void addNoteWithID(std::optional<qint64> id, int markLevel, int traceState, const QString& content) = 0;
    // An edit of `trace`, whose id is `id`.
    virtual void editNoteWithID(qint64 id, int markLevel, int traceState, const QString& content,
                                const TraceDetailEntity& trace) = 0;
};
