/*
 * Enforces length caps at two points. Before an edit lands, the closure from shapingTo(),
 * installed through TextEditGate, asks fitting() how much has room and applies the paste rule.
 * After a change, the observer registered by load() brings field and view notifications to one
 * handler, which finds the new part with sharedEnds() and cuts only that. Both routes cut through
 * wholeCharacters(), so they agree on where a character ends.
 */
#include "kit/widgets/LimitInput.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The longest beginning of `text` of at most `units` code units that ends between two
// characters as a reader sees them.
QString wholeCharacters(const QString& text, qsizetype units) {
    if (units >= text.size()) {
        return text;
    }
    if (units <= 0) {
        return QString();
    }
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    boundaries.setPosition(units);
    // A cut inside a character moves back to its start: "ab" plus a two-unit emoji, cut at 3
    // units, gives "ab". The finder returns -1 when there is no earlier boundary, hence the floor
    // of 0 below.
    const qsizetype end = boundaries.isAtBoundary() ? units : boundaries.toPreviousBoundary();
    return text.left(std::max<qsizetype>(end, 0));
}

// The limit's own shaping, after the input's rule has let the edit through: typing lands as
// far as it fits, a paste by the field's rule.
TextEditGate::Shapes shapingTo(const TextInput* input, int limit, LimitInput::PasteRule paste,
                               TextEditGate::Allows allows, LimitInput::PasteRefused refused = {}) {
    // `input` is captured as a bare pointer, so the closure may run only while that input lives.
    return [input, limit, paste, allows = std::move(allows), refused = std::move(refused)](
               TextEditGate::Range range, const QString& replacement, TextEditGate::Entry entry) {
        if (allows && !allows(range, replacement)) {
            return QString();
        }
        const QString text = input->text();
        const QString fits = LimitInput::fitting(text, range, replacement, limit);
        if (entry == TextEditGate::Entry::Typed) {
            return fits;
        }
        switch (paste) {
        case LimitInput::PasteRule::Cut:
            return fits;
        case LimitInput::PasteRule::RefuseWhole:
            // An empty replacement equals its own fit, so a deletion never counts as a refused
            // paste.
            if (fits == replacement) {
                return replacement;
            }
            if (refused) {
                refused();
            }
            return QString();
        case LimitInput::PasteRule::AcceptWhole:
            // Only the text that stays is measured. With a limit of 6, four units staying let a
            // paste of ten land whole, while six staying keep out even one; `refused` is not told
            // here.
            return text.size() - range.length < limit ? replacement : QString();
        }
        return QString();
    };
}

// Where `before` and `after` differ: the units they share at the start and at the end, never
// splitting a character given as a surrogate pair.
struct SharedEnds {
    qsizetype head = 0;
    qsizetype tail = 0;
};

SharedEnds sharedEnds(const QString& before, const QString& after) {
    const qsizetype shorter = std::min(before.size(), after.size());
    SharedEnds ends;
    while (ends.head < shorter && before.at(ends.head) == after.at(ends.head)) {
        ++ends.head;
    }
    // The tail may not reuse units already counted in the head. From "aab" to "aaab" the head is 2
    // and the tail 1, leaving one "a" as the new part; without this bound the two would overlap.
    while (ends.tail < shorter - ends.head &&
           before.at(before.size() - 1 - ends.tail) == after.at(after.size() - 1 - ends.tail)) {
        ++ends.tail;
    }
    // Two emoji can share their first surrogate and differ in the second. Giving that unit back
    // puts the whole pair into the changed part; the tail does the same for a shared second
    // surrogate.
    if (ends.head > 0 && after.at(ends.head - 1).isHighSurrogate()) {
        --ends.head;
    }
    if (ends.tail > 0 && after.at(after.size() - ends.tail).isLowSurrogate()) {
        --ends.tail;
    }
    return ends;
}

} // namespace

LimitInput& LimitInput::sharedInstance() {
    static LimitInput instance;
    return instance;
}

void LimitInput::load() {
    LimitInput& instance = sharedInstance();
    // The observer is a child of the application object, so the QPointer turns null when that
    // object is destroyed, and a later load() can register again.
    if (instance.observer_ || !QCoreApplication::instance()) {
        return;
    }
    instance.observer_ = new QObject(QCoreApplication::instance());
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(instance.observer_, TextInput::TextFieldTextDidChangeNotification,
                       [&instance](const Notification& note) { instance.textFieldViewDidChange(note); });
    center.addObserver(instance.observer_, TextInput::TextViewTextDidChangeNotification,
                       [&instance](const Notification& note) { instance.textViewDidChange(note); });
}

void LimitInput::limit(TextField* field, int limit, TextEditGate::Allows allows) {
    LimitInput::limit(field, limit, PasteRule::Cut, std::move(allows));
}

void LimitInput::limit(TextField* field, int limit, PasteRule paste, TextEditGate::Allows allows,
                       PasteRefused refused) {
    if (paste == PasteRule::Cut) {
        field->setValue(TextInput::LimitKey, limit);
    }
    TextEditGate::shape(field, shapingTo(field, limit, paste, std::move(allows), std::move(refused)));
}

void LimitInput::limit(TextView* view, int limit) {
    view->setValue(TextInput::LimitKey, limit);
    TextEditGate::shape(view, shapingTo(view, limit, PasteRule::Cut, {}));
}

void LimitInput::textFieldViewDidChange(const Notification& notification) {
    auto* input = dynamic_cast<TextInput*>(notification.object.value<QObject*>());
    if (!enableLimitCount_ || !input) {
        return;
    }
    const QVariant value = input->value(TextInput::LimitKey);
    bool isNumber = false;
    // A missing or non-numeric value leaves `cap` empty, which limitedText() treats as no limit.
    const qint64 count = value.toLongLong(&isNumber);
    const std::optional<qint64> cap =
        value.isValid() && isNumber ? std::optional<qint64>(count) : std::nullopt;
    const QString text = input->text();
    const QString kept = limitedText(input->textBeforeChange(), text, cap, input->hasMarkedText());
    if (kept != text) {
        input->setText(kept);
    }
}

// Fields and views carry their limit alike.
void LimitInput::textViewDidChange(const Notification& notification) {
    textFieldViewDidChange(notification);
}

QString LimitInput::limitedText(const QString& before, const QString& text, std::optional<qint64> limit,
                                bool composing) {
    // Text still being composed is provisional, so the cut waits for a change posted after the
    // composition ends.
    if (!limit || *limit < 0 || text.size() <= *limit || composing) {
        return text;
    }
    const SharedEnds ends = sharedEnds(before, text);
    const QString brought = text.mid(ends.head, text.size() - ends.head - ends.tail);
    // Room is what the untouched ends leave over. With limit 5, "abcd" changed to "abXYZcd"
    // brought "XYZ"; the ends take 4, so 1 unit stays and the result is "abXcd". If the ends alone
    // exceed the limit, room is negative and nothing brought is kept.
    const qint64 room = *limit - (text.size() - brought.size());
    return text.left(ends.head) + wholeCharacters(brought, qsizetype(room)) + text.right(ends.tail);
}

QString LimitInput::fitting(const QString& text, TextEditGate::Range replaced, const QString& replacement,
                            qint64 limit) {
    if (limit < 0) {
        return replacement;
    }
    // Replacing two units of a full "12345" at limit 5 leaves room for 2, so "789" lands as "78".
    const qint64 room = limit - (text.size() - replaced.length);
    return wholeCharacters(replacement, qsizetype(std::min<qint64>(room, replacement.size())));
}
