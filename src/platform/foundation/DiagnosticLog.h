#pragma once

#include <QString>

#include <functional>

// Where the platform records what it refused or passed over (a body shown without its markup,
// a push line dropped, a file too deeply nested to read), each line with its reason. The
// platform cannot reach the app's log file; the app installs its logger as the writer at
// start-up. Without a writer a line goes to Qt's warning output.
class DiagnosticLog {
public:
    using Writer = std::function<void(const QString& line)>;

    // Any thread; an empty writer restores the warning output.
    static void setWriter(Writer writer);
    static void write(const QString& line);
};
