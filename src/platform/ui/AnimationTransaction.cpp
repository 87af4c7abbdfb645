#include "platform/ui/AnimationTransaction.h"

#include <QTimer>
#include <QVariantAnimation>

const char* const AnimationTransaction::TakenOverProperty = "takenOver";

AnimationTransaction::AnimationTransaction(int milliseconds, const QEasingCurve& curve,
                                           std::function<void(bool)> completion)
    : milliseconds_(milliseconds), curve_(curve), completion_(std::move(completion)) {}

bool AnimationTransaction::owns(const QVariantAnimation* animation) const {
    return std::any_of(added_.begin(), added_.end(),
                       [animation](const QPointer<QVariantAnimation>& own) { return own == animation; });
}

void AnimationTransaction::add(QVariantAnimation* animation) {
    ++pending_;
    added_.append(animation);
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        disconnect(animation, &QObject::destroyed, this, nullptr);
        animation->setObjectName(QString());
        animation->deleteLater();
        settle(true);
    });
    // Taken over by a newer change of the same property: ends unfinished right away.
    connect(animation, &QAbstractAnimation::stateChanged, this, [this, animation](QAbstractAnimation::State state) {
        if (state == QAbstractAnimation::Stopped && animation->property(TakenOverProperty).toBool()) {
            disconnect(animation, nullptr, this, nullptr);
            settle(false);
        }
    });
    connect(animation, &QObject::destroyed, this, [this] { settle(false); });
}

void AnimationTransaction::start() {
    started_ = true;
    if (added_.isEmpty()) {
        QTimer::singleShot(milliseconds_, this, [this] { complete(); });
        return;
    }
    for (const QPointer<QVariantAnimation>& animation : std::as_const(added_)) {
        if (animation) {
            animation->start();
        }
    }
    if (pending_ == 0) {
        complete();
    }
}

void AnimationTransaction::settle(bool finished) {
    allFinished_ = allFinished_ && finished;
    --pending_;
    if (started_ && pending_ == 0) {
        complete();
    }
}

void AnimationTransaction::complete() {
    auto completion = std::move(completion_);
    completion_ = nullptr;
    deleteLater();
    if (completion) {
        completion(allFinished_);
    }
}
