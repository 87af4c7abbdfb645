#pragma once

#include "platform/ui/View.h"

#include <QPointer>

class QVariantAnimation;

// The progress ring of the pull-to-refresh header: a red arc that grows clockwise from one
// o'clock as the list is pulled, 330 degrees when full, and that spins while the list
// refreshes.
class CircleView : public View {
    Q_OBJECT
public:
    explicit CircleView(const QRectF& frame = QRectF());

    // Share of the ring drawn, 0 to 1; the owner asks for the redraw.
    float progress() const { return progress_; }
    void setProgress(float progress) { progress_ = progress; }

    // A quarter turn every quarter second, clockwise, until stopped.
    void startRotating();
    void stopRotating();
    bool isRotating() const { return rotating_; }
    double rotation() const { return rotation_; }

protected:
    void draw(QPainter& painter) override;

private:
    float progress_ = 0;
    bool rotating_ = false;
    double rotation_ = 0;
    QPointer<QVariantAnimation> spin_;
};
