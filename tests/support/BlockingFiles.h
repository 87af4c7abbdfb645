#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Files that hang whoever opens or reads them as a plain file: a FIFO (opening it to read
// waits for a writer) and links to one or to /dev/zero (which never ends). A test hands the
// call under test to `returnsUnaided`, so that a call that blocks fails the test instead of
// hanging it.
namespace BlockingFiles {

// Makes a FIFO at `path`; false when it could not.
bool makeFifo(const QString& path);
// Makes a symbolic link at `path` to `target`; false when it could not.
bool makeLink(const QString& target, const QString& path);

// Runs `call` on this thread under a watchdog and answers whether it came back by itself. When
// it has not after a long while, the watchdog opens the FIFOs in `fifos` at either end and closes
// them again until it has: a reader or writer blocked on one of them then goes on, and the test
// fails instead of hanging.
bool returnsUnaided(const std::function<void()>& call, const QStringList& fifos);

} // namespace BlockingFiles
