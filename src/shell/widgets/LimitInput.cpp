/*
 * Cuts the text of an input down to the cap stored on it, after the text has changed.
 * startObserving subscribes one callback to both text-change names; the callback hands the posting
 * object to limit, which reads the cap and the composition state and writes back what limitedText
 * returns. limitedText touches no widget and keeps no state, so the cutting rule stands apart from
 * the notifications.
 */
#include "shell/widgets/LimitInput.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextInput.h"

#include <QCoreApplication>

LimitInput& LimitInput::sharedInstance() {
    static LimitInput instance;
    return instance;
}

void LimitInput::startObserving() {
    // A non-null observer_ marks the subscription as made, so a repeated call cannot register
    // twice. Without an application object observer_ stays null, and a later call can still
    // subscribe.
    if (observer_ || !QCoreApplication::instance()) {
        return;
    }
    observer_ = new QObject(QCoreApplication::instance());
    auto& center = NotificationCenter::defaultCenter();
    for (const QString& name : {TextInput::TextFieldTextDidChangeNotification, TextInput::TextViewTextDidChangeNotification}) {
        center.addObserver(observer_, name, [this](const Notification& note) {
            if (enableLimitCount_) limit(note.object.value<QObject*>());
        });
    }
}

void LimitInput::limit(QObject* object) {
    auto* input = dynamic_cast<TextInput*>(object);
    if (!input) {
        return;
    }
    const QVariant value = input->value(TextInput::LimitKey);
    bool isNumber = false;
    const qint64 count = value.toLongLong(&isNumber);
    // A missing or non-numeric value becomes nullopt, which limitedText reads as unlimited, and
    // not 0, which would empty the input.
    const std::optional<qint64> cap = value.isValid() && isNumber ? std::optional<qint64>(count) : std::nullopt;
    const QString text = input->text();
    const QString kept = limitedText(text, cap, input->hasMarkedText());
    if (kept != text) {
        input->setText(kept);
    }
}

QString LimitInput::limitedText(const QString& text, std::optional<qint64> limit, bool composing) {
    if (!limit || *limit < 0 || text.size() <= *limit || composing) {
        return text;
    }
    // The text is longer than the limit here, so text.at(cut) below is in range. With limit 3,
    // "ab" plus one emoji has 4 units; the cut falls inside the pair and moves to 2, leaving "ab".
    qsizetype cut = qsizetype(*limit);
    // Half an emoji would be an unpaired surrogate: drop the whole character instead.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate()) {
        --cut;
    }
    return text.left(cut);
}
