#pragma once

#include <QtGlobal>

// The session a salesperson's uploads go under. A record goes out only under a session of the
// salesperson who made it, never under another's and never under none; once the server has
// refused the session signed in now (-200: its token expired, or the salesperson signed in
// elsewhere; the request client marks it), nothing more goes under it: the records wait until a
// sign-in gives a new one. For the main thread.
class UploadSession {
public:
    // Whether a record of salesperson `userId` may go out now.
    static bool admits(qint64 userId);
};
