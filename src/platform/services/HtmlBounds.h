#pragma once

#include <QString>
#include <QStringView>

// How much markup the rich-text view is given to lay out. Qt's HTML layout grows far faster
// than the text: a few hundred bytes of nested tables, or deeply nested lists, keep it busy
// for minutes, and a long body for a while. A body is measured first with a single pass over
// its tags (no parse, no tree); one beyond any bound below is shown as plain text instead.
//
// The scan stops at the first bound crossed, so even a hostile body costs one partial pass.
class HtmlBounds {
public:
    // A notice is a few pages of formatted text; 64 KB of markup is several times the longest
    // one a dealer sends, and lays out in a few milliseconds.
    static constexpr qsizetype kMaxLength = 64 * 1024;
    // Open elements inside each other; real notices stay under ten.
    static constexpr int kMaxDepth = 24;
    // Layout time doubles with each table inside a table; three levels stay instant.
    static constexpr int kMaxTableDepth = 3;
    // Tables and lists in the whole body, each laid out as a frame of its own.
    static constexpr int kMaxTables = 32;
    static constexpr int kMaxLists = 128;
    // Table cells in the whole body, a cell spanning columns counted once for each: the
    // table layout measures every cell several times, and 2,000 cells take most of a second
    // on a loaded machine. A price list of a dozen models has well under a hundred.
    static constexpr int kMaxCells = 500;
    // A cell spanning more columns or rows than this makes the table lay out that many
    // columns or rows.
    static constexpr int kMaxSpan = 32;

    enum class Verdict {
        Within,
        TooLong,
        TooDeep,
        TablesTooDeep,
        TooManyTables,
        TooManyLists,
        TooManyCells,
        SpanTooWide
    };

    static Verdict measure(QStringView html);
    // Why a body is shown as plain text, for the log; empty for Within.
    static QString reason(Verdict verdict);
};
