#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <functional>

class QVariantAnimation;

// The animations that one Animator::animate() call started, and its completion: run once
// when the last of them has ended, then the transaction deletes itself.
class AnimationTransaction : public QObject {
    Q_OBJECT
public:
    // Set on an animation before it is stopped because a newer change replaced it.
    static const char* const TakenOverProperty;

    AnimationTransaction(int milliseconds, const QEasingCurve& curve,
                         std::function<void(bool)> completion);

    int milliseconds() const { return milliseconds_; }
    const QEasingCurve& curve() const { return curve_; }
    bool owns(const QVariantAnimation* animation) const;

    void add(QVariantAnimation* animation);
    // Starts what was added; with nothing added the completion runs after the duration.
    void start();

private:
    void settle(bool finished);
    void complete();

    int milliseconds_;
    QEasingCurve curve_;
    std::function<void(bool)> completion_;
    QList<QPointer<QVariantAnimation>> added_;
    int pending_ = 0;
    bool started_ = false;
    bool allFinished_ = true;
};
