/*
 * Checks the measure that decides whether a notice body may be laid out as markup or goes beyond a
 * bound on length, depth, tables, lists, cells or spans. One table of bodies must each give a
 * particular verdict with a reason to show; the other must stay within, including untidy markup
 * that a careless count would turn away.
 */
#include "platform/services/HtmlBounds.h"

#include <QList>

#include <gtest/gtest.h>

// Which notice bodies the rich-text view is given as markup.

namespace {

using Verdict = HtmlBounds::Verdict;

// Builds open tags, the inner text, then as many closing runs. The caller gives close in reverse
// tag order: "<ul><li>" with "</li></ul>" twice makes "<ul><li><ul><li>字</li></ul></li></ul>".
QString nested(const QString& open, const QString& close, int times, const QString& inner = "字") {
    return open.repeated(times) + inner + close.repeated(times);
}

TEST(HtmlBoundsTest, HostileShapesAreBeyondTheBounds) {
    struct Case {
        const char* name;
        QString html;
        Verdict verdict;
    };
    // Length is judged before depth: 20,000 lists of 18 characters make 360,001 and are TooLong,
    // while 200 make 3,601 and are TooDeep. Cells count by the columns they span: 51 rows of 10
    // give 510, and 20 cells with colspan 30 count as 600. Spans are read quoted or bare, and in
    // capitals too.
    const QList<Case> cases{
        // About 300 bytes that kept the layout busy for most of a minute.
        {"20 nested tables", nested("<table><tr><td>", "</td></tr></table>", 20), Verdict::TablesTooDeep},
        {"20,000 nested lists", nested("<ul><li>", "</li></ul>", 20000), Verdict::TooLong},
        {"nested lists within the length", nested("<ul><li>", "</li></ul>", 200), Verdict::TooDeep},
        {"3 MB body", QString("<p>新车到店</p>").repeated(3 * 1024 * 1024 / 11), Verdict::TooLong},
        {"many tables side by side", QString("<table><tr><td>1</td></tr></table>").repeated(40),
         Verdict::TooManyTables},
        {"many lists side by side", QString("<ul><li>1</li></ul>").repeated(200), Verdict::TooManyLists},
        {"deep divs", nested("<div>", "</div>", HtmlBounds::kMaxDepth + 1), Verdict::TooDeep},
        {"unclosed deep spans", QString("<span>").repeated(HtmlBounds::kMaxDepth + 1), Verdict::TooDeep},
        {"many cells",
         "<table>" + QString("<tr>" + QString("<td>1</td>").repeated(10) + "</tr>").repeated(51) + "</table>",
         Verdict::TooManyCells},
        {"a few wide cells", "<table>" + QString("<tr><td colspan=30>1</td></tr>").repeated(20) + "</table>",
         Verdict::TooManyCells},
        {"a very wide cell", "<table><tr><td colspan=\"100000\">1</td></tr></table>", Verdict::SpanTooWide},
        {"a very tall cell", "<table><tr><td ROWSPAN=99999>1</td></tr></table>", Verdict::SpanTooWide},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlBounds::measure(c.html), c.verdict) << c.name;
        EXPECT_FALSE(HtmlBounds::reason(c.verdict).isEmpty()) << c.name;
    }
}

TEST(HtmlBoundsTest, OrdinaryNoticesStayWithinTheBounds) {
    // Near misses. An open item ends at the next <li>, so 300 unclosed ones are not 300 deep. Void
    // elements add no depth, tables inside a comment and "<" inside a script are not tags, and end
    // tags that close nothing leave the count sound.
    const QList<std::pair<const char*, QString>> cases{
        {"plain text", "凌云季度销售冠军表彰名单。"},
        {"a page with head and script",
         "<html><head><title>公告</title><script>if (a < b && c > d) {}</script></head>"
         "<body><p>星驰新车到店</p></body></html>"},
        {"a table of prices with a nested table",
         "<table><tr><th>车型</th><th>价格</th></tr><tr><td>A<table><tr><td>x</td></tr></table></td>"
         "<td colspan=2>12万</td></tr></table>"},
        {"unclosed items, rows and paragraphs", "<ul>" + QString("<li>一项").repeated(300) + "</ul><table>" +
                                                    QString("<tr><td>1<td>2").repeated(30) + "</table>" +
                                                    QString("<p>段落").repeated(100)},
        {"void and self-closed elements", QString("第<br>一行<img src=\"a.png\"><hr/><span/>").repeated(100)},
        {"comments and stray brackets", "<!-- <table><table><table><table> --> 1 < 2 <> 3 <!DOCTYPE html>"},
        {"end tags that close nothing", QString("</div></table>").repeated(100) + "<b>粗</b>"},
        {"exactly the longest", QString("字").repeated(HtmlBounds::kMaxLength)},
    };
    for (const auto& [name, html] : cases) {
        EXPECT_EQ(HtmlBounds::measure(html), Verdict::Within) << name;
    }
    // The bound itself is still allowed, as the last case above shows; one character more is not.
    EXPECT_EQ(HtmlBounds::measure(QString("字").repeated(HtmlBounds::kMaxLength + 1)), Verdict::TooLong);
}

} // namespace
