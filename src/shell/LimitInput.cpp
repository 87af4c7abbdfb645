#include "shell/LimitInput.h"

LimitInput& LimitInput::sharedInstance() {
    static LimitInput instance;
    return instance;
}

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
