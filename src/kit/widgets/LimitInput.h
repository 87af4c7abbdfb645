#pragma once

#include "platform/ui/TextEditGate.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

struct Notification;
class TextField;
class TextView;

// Caps the length of text fields and text views. A limit counts UTF-16 code units of the text
// as it would be after an edit, so typing over a selection in a full field replaces the
// selection, and it never splits a character: what a reader sees as one character (an emoji
// with its modifiers, a letter with its accents) goes in or stays out whole.
//
// `limit` puts a cap on one input: its edits are shaped before they land, typing as far as it
// fits and a paste by the field's paste rule. An input whose pastes are cut carries a "limit"
// value, and every input that carries one is also cut after each change it posts (once
// loaded), for text that reaches it another way; that cut takes back only what the change
// brought, never text that was there before.
class LimitInput {
public:
    static LimitInput& sharedInstance();
    // Makes the shared instance follow the text-did-change notifications of every field and
    // view, for as long as the application object lives. Needs that object; the app calls it
    // at start, before any screen is made. Later calls do nothing.
    static void load();

    // What a paste that would carry the text past the limit does.
    enum class PasteRule {
        // Lands as far as it fits: free text, where the beginning of a long text is useful.
        Cut,
        // Does not land: a number whose beginning would be a plausible wrong value, or a new
        // password, which must be one that typing can give again.
        RefuseWhole,
        // Lands whole while the field is not full, and the form's own check judges the length:
        // a password to sign in with (one set elsewhere may be longer than typing gives) or a
        // number that must never be silently shortened.
        AcceptWhole,
    };

    // Told when a paste is refused for its length, so that the screen can say why nothing landed.
    using PasteRefused = std::function<void()>;

    // Caps `field` (or `view`) at `limit` units. `allows`, when given, is the field's own rule
    // for what may be typed: an edit it refuses does not land. Pastes are cut, unless `paste`
    // says otherwise; a field whose pastes are not cut carries no "limit" value, so that no cut
    // after the change undoes its rule. `refused` hears of each paste that RefuseWhole keeps out.
    static void limit(TextField* field, int limit, TextEditGate::Allows allows = {});
    static void limit(TextField* field, int limit, PasteRule paste, TextEditGate::Allows allows = {},
                      PasteRefused refused = {});
    static void limit(TextView* view, int limit);

    bool enableLimitCount() const { return enableLimitCount_; }

    // Applies the limit to the field or view that posted the change.
    void textFieldViewDidChange(const Notification& notification);
    void textViewDidChange(const Notification& notification);

    // The text a field keeps after a change from `before` to `text`. No limit, a negative
    // limit, or a composition in progress (input-method marked text) keep the text; otherwise
    // what the change brought is cut, at the end of a whole character, as far as needed to
    // keep at most `limit` units, or all of it when the text was over the limit already.
    static QString limitedText(const QString& before, const QString& text, std::optional<qint64> limit,
                               bool composing);
    // What of `replacement` lands in place of `replaced` in `text`: its longest beginning of
    // whole characters that keeps the text within `limit` units. Empty when none fits.
    static QString fitting(const QString& text, TextEditGate::Range replaced, const QString& replacement,
                           qint64 limit);

private:
    LimitInput() = default;

    bool enableLimitCount_ = true;
    QPointer<QObject> observer_;
};
