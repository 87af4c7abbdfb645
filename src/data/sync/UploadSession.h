#pragma once

#include <QString>

// The session a salesperson's uploads go under. A record goes out only under a session of the
// salesperson who made it, never under another's and never under none; once the server has
// refused the session signed in now (-200: its token expired, or the salesperson signed in
// elsewhere), nothing more goes under it: the records wait until a sign-in gives a new one.
// For the main thread.
class UploadSession {
public:
    // The token of the session signed in now; empty when nobody is.
    static QString token();
    // Whether a record of salesperson `userId` may go out now.
    static bool admits(qint64 userId);
    // The server refused the session of `token`, which a request went under.
    static void refuse(const QString& token);
};
