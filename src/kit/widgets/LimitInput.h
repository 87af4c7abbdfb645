#pragma once

#include <QPointer>
#include <QString>

#include <optional>

struct Notification;

// Caps the length of text fields and text views that carry a "limit" value: once loaded,
// after each change a field or view posts, its text is cut by `limitedText`.
class LimitInput {
public:
    static LimitInput& sharedInstance();
    // Makes the shared instance follow the text-did-change notifications of every field and
    // view, for as long as the application object lives. Needs that object; the app calls it
    // at start, before any screen is made. Later calls do nothing.
    static void load();

    bool enableLimitCount() const { return enableLimitCount_; }

    // Applies the limit to the field or view that posted the change.
    void textFieldViewDidChange(const Notification& notification);
    void textViewDidChange(const Notification& notification);

    // The text a field keeps after a change. No limit, a negative limit, or a composition in
    // progress (input-method marked text) keep the text; otherwise it is cut to `limit` UTF-16
    // code units, one less when the cut would split a surrogate pair.
    static QString limitedText(const QString& text, std::optional<qint64> limit, bool composing);

private:
    LimitInput() = default;

    bool enableLimitCount_ = true;
    QPointer<QObject> observer_;
};
