#pragma once

#include "data/store/ScreenDraft.h"

#include <QString>

#include <optional>

// The input of one screen kept for one salesperson: a file in their own folder, readable by them
// alone. A file is written whole, so a close or kill of the app leaves either the old one or the
// new one. The folder is named when the file is made, so an answer that comes once its
// salesperson has signed out still reaches their file, never the one signed in then.
class ScreenDraftFile {
public:
    // The file of salesperson `userId` on `screen` in their folder `folder`; with no folder or
    // no id there is none, and every operation fails.
    ScreenDraftFile(QString folder, qint64 userId, const QString& screen);
    // The file of the salesperson signed in now; none while nobody is.
    static ScreenDraftFile ofSignedIn(const QString& screen);

    // Whether `draft` was written.
    bool keep(const ScreenDraft& draft) const;
    std::optional<ScreenDraft> read() const;
    void forget() const;
    // Forgets the file only while it holds `draft`: input kept after it stays.
    void forgetIfHolds(const ScreenDraft& draft) const;

private:
    QString folder_;
    QString path_;
};
