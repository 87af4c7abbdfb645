#pragma once

#include "data/store/ScreenDraft.h"

#include <QString>

#include <optional>

// The input of screens kept for after a sign-in: one file per salesperson and screen in the
// folder of the salesperson signed in now, readable by them alone. A file is written whole, so a
// close or kill of the app leaves either the old one or the new one.
class ScreenDraftFile {
public:
    // Whether the draft of salesperson `userId` (who must be the one signed in) on `screen` was
    // written.
    static bool keep(qint64 userId, const QString& screen, const ScreenDraft& draft);
    static std::optional<ScreenDraft> read(qint64 userId, const QString& screen);
    static void forget(qint64 userId, const QString& screen);

private:
    // Empty while nobody is signed in.
    static QString pathOf(qint64 userId, const QString& screen);
};
