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
    const qsizetype end = boundaries.isAtBoundary() ? units : boundaries.toPreviousBoundary();
    return text.left(std::max<qsizetype>(end, 0));
}

// The limit's own shaping, after the input's rule has let the edit through.
TextEditGate::Shapes shapingTo(const TextInput* input, int limit, TextEditGate::Allows allows) {
    return [input, limit, allows = std::move(allows)](TextEditGate::Range range, const QString& replacement) {
        if (allows && !allows(range, replacement)) {
            return QString();
        }
        return LimitInput::fitting(input->text(), range, replacement, limit);
    };
}

} // namespace

LimitInput& LimitInput::sharedInstance() {
    static LimitInput instance;
    return instance;
}

void LimitInput::load() {
    LimitInput& instance = sharedInstance();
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
    field->setValue(TextInput::LimitKey, limit);
    TextEditGate::shape(field, shapingTo(field, limit, std::move(allows)));
}

void LimitInput::limit(TextView* view, int limit) {
    view->setValue(TextInput::LimitKey, limit);
    TextEditGate::shape(view, shapingTo(view, limit, {}));
}

void LimitInput::textFieldViewDidChange(const Notification& notification) {
    auto* input = dynamic_cast<TextInput*>(notification.object.value<QObject*>());
    if (!enableLimitCount_ || !input) {
        return;
    }
    const QVariant value = input->value(TextInput::LimitKey);
    bool isNumber = false;
    const qint64 count = value.toLongLong(&isNumber);
    const std::optional<qint64> cap =
        value.isValid() && isNumber ? std::optional<qint64>(count) : std::nullopt;
    const QString text = input->text();
    const QString kept = limitedText(text, cap, input->hasMarkedText());
    if (kept != text) {
        input->setText(kept);
    }
}

// Fields and views carry their limit alike.
void LimitInput::textViewDidChange(const Notification& notification) {
    textFieldViewDidChange(notification);
}

QString LimitInput::limitedText(const QString& text, std::optional<qint64> limit, bool composing) {
    if (!limit || *limit < 0 || text.size() <= *limit || composing) {
        return text;
    }
    return wholeCharacters(text, qsizetype(*limit));
}

QString LimitInput::fitting(const QString& text, TextEditGate::Range replaced, const QString& replacement,
                            qint64 limit) {
    if (limit < 0) {
        return replacement;
    }
    const qint64 room = limit - (text.size() - replaced.length);
    return wholeCharacters(replacement, qsizetype(std::min<qint64>(room, replacement.size())));
}
