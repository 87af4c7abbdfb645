#pragma once

#include "detail/CarObj.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QList>
#include <QPointer>

// The ranked list of a customer's wished cars: a rank badge and the name of each, the
// customer's own car (rank `hightLightIndex`) in orange. At most four cars show: with a
// highlight beyond the fourth rank, the first three, a "dot" image, and the fourth.
class CarListView : public View {
    Q_OBJECT
public:
    static constexpr int kShownCars = 4;
    static constexpr double kNameLeft = 35;
    static constexpr double kDotHeight = 40;

    // `cars` sorted by rank.
    CarListView(const QList<CarObj>& cars, int hilightIndex, const QRectF& frame);

    const QList<CarObj>& carList() const { return carList_; }
    int hightLightIndex() const { return hightLightIndex_; }
    // What is shown, top to bottom.
    const QList<QPointer<Label>>& nameLabels() const { return nameLabels_; }
    const QList<QPointer<Button>>& badges() const { return badges_; }
    const QList<QPointer<View>>& lines() const { return lines_; }
    ImageView* dot() const { return dot_; }

    // The height of a name in the list's font, wrapped within `width`.
    static double nameHeight(const QString& name, double width);

private:
    void drawGUI(int index, bool withBottomLine);
    void addLine();

    QList<CarObj> carList_;
    int hightLightIndex_ = 0;
    double currentY_ = 0;
    QList<QPointer<Label>> nameLabels_;
    QList<QPointer<Button>> badges_;
    QList<QPointer<View>> lines_;
    QPointer<ImageView> dot_;
};
