#pragma once

#include <QString>

#include <optional>

// Caps the length of text fields and text views that carry a "limit" value. The text widgets
// ask the shared instance whether limiting is on and apply `limitedText` after each change.
class LimitInput {
public:
    static LimitInput& sharedInstance();

    bool enableLimitCount() const { return enableLimitCount_; }

    // The text a field keeps after a change. No limit, a negative limit, or a composition in
    // progress (input-method marked text) keep the text; otherwise it is cut to `limit` UTF-16
    // code units, one less when the cut would split a surrogate pair.
    static QString limitedText(const QString& text, std::optional<qint64> limit, bool composing);

private:
    LimitInput() = default;

    bool enableLimitCount_ = true;
};
