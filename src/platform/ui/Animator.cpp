#include "platform/ui/Animator.h"

#include "platform/ui/AnimationTransaction.h"

#include <QMarginsF>
#include <QObject>
#include <QVariantAnimation>

#include <cmath>

namespace {

bool instantSwitch = false;
QList<AnimationTransaction*> openTransactions;

QVariant interpolateMargins(const QMarginsF& from, const QMarginsF& to, qreal progress) {
    return QVariant::fromValue(from + (to - from) * progress);
}

QVariantAnimation* runningAnimation(const QObject* target, const char* key) {
    return target->findChild<QVariantAnimation*>(QString::fromLatin1(key), Qt::FindDirectChildrenOnly);
}

} // namespace

void Animator::animate(double seconds, std::function<void()> changes,
                       std::function<void(bool finished)> completion, const QEasingCurve& curve) {
    if (instantSwitch || seconds <= 0) {
        if (changes) {
            changes();
        }
        if (completion) {
            completion(true);
        }
        return;
    }
    static const bool marginsRegistered = [] {
        qRegisterAnimationInterpolator<QMarginsF>(interpolateMargins);
        return true;
    }();
    Q_UNUSED(marginsRegistered);

    auto* transaction = new AnimationTransaction(int(std::lround(seconds * 1000)), curve, std::move(completion));
    openTransactions.append(transaction);
    if (changes) {
        changes();
    }
    openTransactions.removeOne(transaction);
    transaction->start();
}

void Animator::setInstant(bool instant) { instantSwitch = instant; }

bool Animator::isInstant() { return instantSwitch; }

void Animator::change(QObject* target, const char* key, const QVariant& from, const QVariant& to,
                      const std::function<void(const QVariant&)>& apply) {
    AnimationTransaction* transaction = openTransactions.isEmpty() ? nullptr : openTransactions.last();
    QVariantAnimation* running = runningAnimation(target, key);
    if (transaction && running && transaction->owns(running)) {
        running->setEndValue(to);
        return;
    }
    stop(target, key);
    if (!transaction || from == to) {
        apply(to);
        return;
    }
    auto* animation = new QVariantAnimation(target);
    animation->setObjectName(QString::fromLatin1(key));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(transaction->milliseconds());
    animation->setEasingCurve(transaction->curve());
    QObject::connect(animation, &QVariantAnimation::valueChanged, target, apply);
    // The last step lands exactly on the target value.
    QObject::connect(animation, &QAbstractAnimation::finished, target,
                     [animation, apply] { apply(animation->endValue()); });
    transaction->add(animation);
}

bool Animator::isAnimating(const QObject* target, const char* key) {
    return runningAnimation(target, key) != nullptr;
}

void Animator::stop(QObject* target, const char* key) {
    QVariantAnimation* running = runningAnimation(target, key);
    if (!running) {
        return;
    }
    running->setObjectName(QString());
    running->setProperty(AnimationTransaction::TakenOverProperty, true);
    running->stop();
    running->deleteLater();
}
