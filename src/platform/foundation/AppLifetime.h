#pragma once

class QObject;

// Process-wide services are never destroyed on their own, but some of what they own runs a
// worker thread with its own event loop (a network manager moves its transfers to one). Left
// running, such a thread is still turning while the process tears its globals down at exit.
// Handed here, an object is deleted when the application object ends, newest first; its owner
// keeps a QPointer to it and finds it gone from then on.
namespace AppLifetime {

void endWithApplication(QObject* object);

} // namespace AppLifetime
