#pragma once

#include <QPointer>
#include <QString>

#include <optional>

class QObject;

// Caps the length of text fields and text views that carry a "limit" value: once observing,
// after each change a field or view posts, its text is cut by `limitedText`.
class LimitInput {
public:
    static LimitInput& sharedInstance();

    bool enableLimitCount() const { return enableLimitCount_; }
    // Follows the text-did-change notifications of fields and views (once; later calls do
    // nothing). Needs the application object, which the observation lives as long as.
    void startObserving();

    // The text a field keeps after a change. No limit, a negative limit, or a composition in
    // progress (input-method marked text) keep the text; otherwise it is cut to `limit` UTF-16
    // code units, one less when the cut would split a surrogate pair.
    static QString limitedText(const QString& text, std::optional<qint64> limit, bool composing);

private:
    LimitInput() = default;
    static void limit(QObject* input);

    bool enableLimitCount_ = true;
    QPointer<QObject> observer_;
};
