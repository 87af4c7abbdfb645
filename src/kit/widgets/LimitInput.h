#pragma once

#include "platform/ui/TextEditGate.h"

#include <QPointer>
#include <QString>

#include <optional>

struct Notification;
class TextField;
class TextView;

// Caps the length of text fields and text views. A limit counts UTF-16 code units of the text
// as it would be after an edit, so typing over a selection in a full field replaces the
// selection, and it never splits a character: what a reader sees as one character (an emoji
// with its modifiers, a letter with its accents) goes in or stays out whole.
//
// `limit` puts a cap on one input: its edits are shaped before they land. Every input that
// carries a "limit" value is also cut after each change it posts (once loaded), for text that
// reaches it another way.
class LimitInput {
public:
    static LimitInput& sharedInstance();
    // Makes the shared instance follow the text-did-change notifications of every field and
    // view, for as long as the application object lives. Needs that object; the app calls it
    // at start, before any screen is made. Later calls do nothing.
    static void load();

    // Caps `field` (or `view`) at `limit` units and sets its "limit" value. `allows`, when
    // given, is the field's own rule for what may be typed: an edit it refuses does not land.
    static void limit(TextField* field, int limit, TextEditGate::Allows allows = {});
    static void limit(TextView* view, int limit);

    bool enableLimitCount() const { return enableLimitCount_; }

    // Applies the limit to the field or view that posted the change.
    void textFieldViewDidChange(const Notification& notification);
    void textViewDidChange(const Notification& notification);

    // The text a field keeps after a change. No limit, a negative limit, or a composition in
    // progress (input-method marked text) keep the text; otherwise it is cut to at most
    // `limit` units at the end of a whole character.
    static QString limitedText(const QString& text, std::optional<qint64> limit, bool composing);
    // What of `replacement` lands in place of `replaced` in `text`: its longest beginning of
    // whole characters that keeps the text within `limit` units. Empty when none fits.
    static QString fitting(const QString& text, TextEditGate::Range replaced, const QString& replacement,
                           qint64 limit);

private:
    LimitInput() = default;

    bool enableLimitCount_ = true;
    QPointer<QObject> observer_;
};
