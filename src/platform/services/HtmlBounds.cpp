/*
 * Walks the tokens of a body and turns them into a verdict. A start tag that can hold content goes
 * on a stack of open elements and raises the counts of tables, lists and cells; an end tag pops
 * the stack. After each push the totals and both depths are compared with their limits. The stack
 * also closes elements whose end tag was left out, so its size follows the nesting rather than the
 * number of tags.
 */
#include "platform/services/HtmlBounds.h"

#include "platform/services/HtmlTokenizer.h"

#include <QList>

namespace {

using Token = HtmlTokenizer::Token;

bool isList(QStringView name) {
    return HtmlTokenizer::named(name, u"ul") || HtmlTokenizer::named(name, u"ol") ||
           HtmlTokenizer::named(name, u"dl");
}

bool isTable(QStringView name) {
    return HtmlTokenizer::named(name, u"table");
}

bool isCell(QStringView name) {
    return HtmlTokenizer::named(name, u"td") || HtmlTokenizer::named(name, u"th");
}

bool isRowGroup(QStringView name) {
    return HtmlTokenizer::named(name, u"tbody") || HtmlTokenizer::named(name, u"thead") ||
           HtmlTokenizer::named(name, u"tfoot");
}

// The elements whose start tag ends a paragraph still open around them.
bool isBlock(QStringView name) {
    for (QStringView block : {u"p", u"div", u"ul", u"ol", u"dl", u"table", u"h1", u"h2", u"h3", u"h4", u"h5",
                              u"h6", u"pre", u"blockquote", u"hr"}) {
        if (HtmlTokenizer::named(name, block)) {
            return true;
        }
    }
    return false;
}

// The number a "colspan" or "rowspan" attribute asks for, at most one past the bound; 1 when
// it asks for none.
int spanOf(QStringView attributes, QStringView key) {
    int widest = 1;
    // The key is looked for throughout the attribute text and the largest number found wins, so a
    // repeated attribute cannot hide a wide span behind a narrow one.
    for (qsizetype at = attributes.indexOf(key, 0, Qt::CaseInsensitive); at >= 0;
         at = attributes.indexOf(key, at + key.size(), Qt::CaseInsensitive)) {
        qsizetype i = at + key.size();
        while (i < attributes.size() && (attributes.at(i).isSpace() || attributes.at(i) == u'=' ||
                                         attributes.at(i) == u'"' || attributes.at(i) == u'\'')) {
            ++i;
        }
        qint64 number = 0;
        // Reading stops once the number has passed kMaxSpan, so a long run of digits cannot
        // overflow. "4000" is read as 4, then 40, and comes back as 33, which the caller sees as
        // too wide.
        while (i < attributes.size() && attributes.at(i).isDigit() && number <= HtmlBounds::kMaxSpan) {
            number = number * 10 + attributes.at(i).digitValue();
            ++i;
        }
        widest = qMax(widest, int(qMin<qint64>(number, HtmlBounds::kMaxSpan + 1)));
    }
    return widest;
}

// The elements open at the scan's position, with the counts the bounds need. Elements whose
// end tag HTML lets a writer leave out are closed where the next one implies it, as a browser
// would, so a long list of unclosed items or rows does not read as deep nesting.
class OpenElements {
public:
    int depth() const { return int(names_.size()); }
    int tableDepth() const { return tableDepth_; }

    void open(QStringView name) {
        closeImplied(name);
        names_.append(name);
        if (isTable(name)) {
            ++tableDepth_;
        }
    }

    // Closes the innermost open element of that name and all inside it; an end tag that
    // matches nothing open is passed over.
    void close(QStringView name) {
        for (qsizetype i = names_.size() - 1; i >= 0; --i) {
            if (HtmlTokenizer::named(names_.at(i), name)) {
                popTo(i);
                return;
            }
        }
    }

private:
    void closeImplied(QStringView name) {
        // Only a paragraph that is itself the innermost element is closed here; one with an inline
        // element still open inside it stays on the stack.
        if (!names_.isEmpty() && HtmlTokenizer::named(names_.last(), u"p") && isBlock(name)) {
            popTo(names_.size() - 1);
        }
        // Looks outward from the innermost element for one of the same kind and closes it with all
        // inside it, but gives up at the first scope element. With ul, li, ul open, a new li meets
        // the inner ul first, so the outer li stays open and the nested list counts as deeper.
        const auto closeWithin = [&](auto sameKind, auto isScope) {
            for (qsizetype i = names_.size() - 1; i >= 0; --i) {
                if (sameKind(names_.at(i))) {
                    popTo(i);
                    return;
                }
                if (isScope(names_.at(i))) {
                    return;
                }
            }
        };
        const auto named = [](QStringView one) {
            return [one](QStringView open) { return HtmlTokenizer::named(open, one); };
        };
        if (HtmlTokenizer::named(name, u"li")) {
            closeWithin(named(u"li"), isList);
        } else if (HtmlTokenizer::named(name, u"dt") || HtmlTokenizer::named(name, u"dd")) {
            closeWithin(
                [](QStringView open) {
                    return HtmlTokenizer::named(open, u"dt") || HtmlTokenizer::named(open, u"dd");
                },
                isList);
        } else if (isCell(name)) {
            // A cell ends the previous cell of its own row, along with anything left open in it.
            // The search stops at the row or table, so a cell in a nested table leaves the outer
            // cell open.
            closeWithin(isCell,
                        [](QStringView open) { return HtmlTokenizer::named(open, u"tr") || isTable(open); });
        } else if (HtmlTokenizer::named(name, u"tr")) {
            closeWithin(named(u"tr"), [](QStringView open) { return isTable(open) || isRowGroup(open); });
        } else if (isRowGroup(name)) {
            closeWithin(isRowGroup, isTable);
        } else if (HtmlTokenizer::named(name, u"p") || HtmlTokenizer::named(name, u"option")) {
            // Everything is a scope here, so just the innermost element is examined: an option
            // closes the option directly before it and nothing further out.
            closeWithin(named(name), [](QStringView) { return true; });
        }
    }

    void popTo(qsizetype index) {
        // All removals go through here, which keeps tableDepth_ equal to the number of tables in
        // names_.
        while (names_.size() > index) {
            if (isTable(names_.takeLast())) {
                --tableDepth_;
            }
        }
    }

    // Outermost first. The names are views into the measured text, so they are valid only as long
    // as it is.
    QList<QStringView> names_;
    int tableDepth_ = 0;
};

} // namespace

HtmlBounds::Verdict HtmlBounds::measure(QStringView html) {
    if (html.size() > kMaxLength) {
        return Verdict::TooLong;
    }
    OpenElements open;
    int tables = 0;
    int lists = 0;
    int cells = 0;
    HtmlTokenizer tokens(html);
    while (const std::optional<Token> token = tokens.next()) {
        if (token->kind == Token::Kind::EndTag) {
            open.close(token->text);
            continue;
        }
        if (token->kind != Token::Kind::StartTag) {
            continue;
        }
        // Spans are checked on any start tag, before the skips below, so these limits do not
        // depend on the element's name.
        const int columns = spanOf(token->attributes, u"colspan");
        if (columns > kMaxSpan || spanOf(token->attributes, u"rowspan") > kMaxSpan) {
            return Verdict::SpanTooWide;
        }
        // These have no end tag to pop them. If they were pushed, a run of 25 br tags would read
        // as 25 levels.
        if (token->selfClosing || HtmlTokenizer::isVoid(token->text)) {
            continue;
        }
        if (HtmlTokenizer::isRawText(token->text)) {
            tokens.next(); // its content; its end tag closes nothing open
            continue;
        }
        open.open(token->text);
        if (isTable(token->text) && ++tables > kMaxTables) {
            return Verdict::TooManyTables;
        }
        if (isList(token->text) && ++lists > kMaxLists) {
            return Verdict::TooManyLists;
        }
        // A cell weighs as much as its colspan: fifteen cells spanning 32 columns make 480 and
        // pass, and a sixteenth makes 512 and crosses the limit of 500.
        if (isCell(token->text) && (cells += columns) > kMaxCells) {
            return Verdict::TooManyCells;
        }
        // Tested after the push, so the table just opened counts: the fourth table inside another
        // is the first refused. This comes before the general depth, so a body that crosses both
        // at once is reported for its tables.
        if (open.tableDepth() > kMaxTableDepth) {
            return Verdict::TablesTooDeep;
        }
        if (open.depth() > kMaxDepth) {
            return Verdict::TooDeep;
        }
    }
    return Verdict::Within;
}

QString HtmlBounds::reason(Verdict verdict) {
    switch (verdict) {
    case Verdict::Within:
        return QString();
    case Verdict::TooLong:
        return QStringLiteral("longer than %1 characters").arg(kMaxLength);
    case Verdict::TooDeep:
        return QStringLiteral("elements nested deeper than %1").arg(kMaxDepth);
    case Verdict::TablesTooDeep:
        return QStringLiteral("tables nested deeper than %1").arg(kMaxTableDepth);
    case Verdict::TooManyTables:
        return QStringLiteral("more than %1 tables").arg(kMaxTables);
    case Verdict::TooManyLists:
        return QStringLiteral("more than %1 lists").arg(kMaxLists);
    case Verdict::TooManyCells:
        return QStringLiteral("more than %1 table cells").arg(kMaxCells);
    case Verdict::SpanTooWide:
        return QStringLiteral("a cell spans more than %1 columns or rows").arg(kMaxSpan);
    }
    // Reached only by a value outside the enumeration, as each named verdict returns above.
    return QString();
}
