#pragma once

#include "detail/DrawViewDelegate.h"
#include "detail/MAnalyseData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPointer>

// The rows of a customer's evaluation, 45 points each: title and content, and for a row with
// details an arrow and a button over the whole row that tells the delegate of a tap. Lines
// separate the rows. Laid out for a 320-point width and scaled by `ratio` to the view's.
class DrawView : public View {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 45;
    static constexpr double kLineWidth = 0.3;

    explicit DrawView(const QList<MAnalyseData::Entry>& attribute, const QRectF& frame = QRectF());

    const QList<MAnalyseData::Entry>& attribute() const { return attribute_; }
    int numberOfRow() const { return int(attribute_.size()); }
    double ratio() const { return frame().width() / 320.0; }
    DrawViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(DrawViewDelegate* delegate) { delegate_.set(delegate); }

    // The button of row `row`, or null when the row has no details.
    Button* rowButton(int row) const;
    Label* titleLabel(int row) const;
    Label* contentLabel(int row) const;
    bool hasArrow(int row) const;

    void btnDidClicked(Button* button);
    // The pressed look of a row button: a stretched 1 x 30 image of opaque black.
    static Image createPressedColorImg();

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;

private:
    struct Row {
        QPointer<View> arrow;
        QPointer<Button> button;
        QPointer<Label> title;
        QPointer<Label> content;
    };

    void drawlable();

    QList<MAnalyseData::Entry> attribute_;
    QList<Row> rows_;
    WeakDelegate<DrawViewDelegate> delegate_;
};
