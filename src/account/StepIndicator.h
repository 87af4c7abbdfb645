#pragma once

#include "platform/ui/View.h"

#include <QList>
#include <QStringList>

class ImageView;
class Label;

// The row of numbered steps over a flow's pages, with an arrow between each two. The step
// being filled in reads orange and the step just left grey; the arrow leading out of the
// current step is orange, the others shadowed.
class StepIndicator : public View {
    Q_OBJECT
public:
    static const QString kOrangeArrow;
    static const QString kShadowArrow;

    StepIndicator(const QRectF& frame, const QStringList& titles);

    // Steps count from 1; `left` is the step just left (0 for none).
    void showStep(int current, int left = 0);

    QList<Label*> labels() const { return labels_; }
    QList<ImageView*> arrows() const { return arrows_; }

protected:
    void layoutSubviews() override;

private:
    QList<Label*> labels_;
    QList<ImageView*> arrows_;
};
