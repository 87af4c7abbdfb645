#pragma once

#include "support/WaitFor.h"

#include <QObject>

#include <optional>

// The answer an asynchronous store operation hands to its callback: `ask` gets the asking object
// and the callback; nothing where no answer came.
template <typename Result, typename Ask> std::optional<Result> answerOf(Ask ask) {
    QObject asker;
    std::optional<Result> answer;
    ask(&asker, [&](Result result) { answer = result; });
    if (!waitFor([&] { return answer.has_value(); })) {
        return std::nullopt;
    }
    return answer;
}
