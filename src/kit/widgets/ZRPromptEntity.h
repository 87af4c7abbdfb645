#pragma once

#include <QVariant>

// The kinds of prompt; callers use 0 to 3.
using ZRPromptType = qint32;
namespace ZRPromptTypes {
constexpr ZRPromptType WaitingViewFull = 0;
constexpr ZRPromptType WaitingViewOnly = 1;
constexpr ZRPromptType WaitingTextOnly = 2;
constexpr ZRPromptType OneLineOnlyEx = 3;
constexpr ZRPromptType TestOneLineOnly = 4;
constexpr ZRPromptType TestTwoLineOnly = 5;
constexpr ZRPromptType ImageTextOnly = 6;
constexpr ZRPromptType ImageOnly = 7;
constexpr ZRPromptType Info = 8;
} // namespace ZRPromptTypes

// One queued prompt: its type, how long it shows, and its text, image or number.
struct ZRPromptEntity {
    ZRPromptType type = 0;
    double showForTime = 0;
    QVariant subInfo;
};
