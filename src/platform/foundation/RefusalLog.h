#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QLoggingCategory;

// Where the app writes down what it refused, and why: a reply that does not add up, a record it
// skipped, a list too long to keep. Every refusal goes to the console under its writer's
// category; the file logger, which sits above the floors that refuse, installs itself as the
// sink at start-up so that refusals also reach the operation log a salesperson uploads. Any
// thread may write.
class RefusalLog {
public:
    // `source` names what refused ("pending leads"), `reason` says why.
    using Sink = std::function<void(const QString& source, const QString& reason)>;

    // Replaces the sink; an empty one leaves the console alone.
    static void install(Sink sink);
    // Writes "<source> refused: <reason>" to `category` and hands both to the sink.
    static void write(const QLoggingCategory& category, const QString& source, const QString& reason);
    // Writes one line for the entries that were left out of `where` ("page 3"), `reasons` in
    // their order: "<count> skipped in <where>: " and the first kReasonsNamed reasons, to
    // `category` after "<source>:" and to the sink. Nothing when none was.
    static void writeSkipped(const QLoggingCategory& category, const QString& source,
                             const QStringList& reasons, const QString& where);

    // A line names this many reasons and counts the rest, so that thousands of bad entries
    // cost one readable line.
    static constexpr qsizetype kReasonsNamed = 5;
};
