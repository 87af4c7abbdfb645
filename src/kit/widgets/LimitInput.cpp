#include "kit/widgets/LimitInput.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextInput.h"

#include <QCoreApplication>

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

void LimitInput::textFieldViewDidChange(const Notification& notification) {
    auto* input = dynamic_cast<TextInput*>(notification.object.value<QObject*>());
    if (!enableLimitCount_ || !input) {
        return;
    }
    const QVariant value = input->value(TextInput::LimitKey);
    bool isNumber = false;
    const qint64 count = value.toLongLong(&isNumber);
    const std::optional<qint64> cap = value.isValid() && isNumber ? std::optional<qint64>(count) : std::nullopt;
    const QString text = input->text();
    const QString kept = limitedText(text, cap, input->hasMarkedText());
    if (kept != text) {
        input->setText(kept);
    }
}

// Fields and views carry their limit alike.
void LimitInput::textViewDidChange(const Notification& notification) { textFieldViewDidChange(notification); }

QString LimitInput::limitedText(const QString& text, std::optional<qint64> limit, bool composing) {
    if (!limit || *limit < 0 || text.size() <= *limit || composing) {
        return text;
    }
    qsizetype cut = qsizetype(*limit);
    // Half an emoji would be an unpaired surrogate: drop the whole character instead.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate()) {
        --cut;
    }
    return text.left(cut);
}
