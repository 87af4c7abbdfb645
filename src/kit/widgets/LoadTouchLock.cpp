/*
 * Times a load lock with one delayed check per begin(), using serial numbers to make checks from
 * replaced or ended locks do nothing.
 */
#include "kit/widgets/LoadTouchLock.h"

#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Dispatch.h"

const QString LoadTouchLock::kSlowText = QStringLiteral("网络异常，请稍后重试");

LoadTouchLock::LoadTouchLock(QObject* parent) : QObject(parent) {}

void LoadTouchLock::begin(std::function<void()> giveBack) {
    const quint64 serial = ++serial_;
    held_ = true;
    Dispatch::after(kLongestSeconds, this, [this, serial, giveBack = std::move(giveBack)] {
        // After two begin() calls the first check holds serial 1, finds 2 and returns.
        if (serial != serial_ || !held_) {
            return;
        }
        held_ = false;
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, QVariant(kSlowText));
        giveBack();
    });
}

void LoadTouchLock::end() {
    ++serial_;
    held_ = false;
}
