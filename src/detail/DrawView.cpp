/*
 * Creates one set of subviews per entry in the constructor, places them in layoutSubviews and
 * paints the separating lines in draw. rows_ keeps the order of attribute_, so a position means
 * the same row in both. A tap on a row's button goes through btnDidClicked to the delegate, with
 * the entry's tap value as the button's tag.
 */
#include "detail/DrawView.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPainter>

namespace {

// Positions are multiplied by ratio(); the arrow's size and kRowHeight are used unscaled.
constexpr double kTextTop = 15;
constexpr double kTextHeight = 16;
constexpr double kTitleLeft = 10;
constexpr double kTitleWidth = 100;
constexpr double kContentLeft = 110;
constexpr double kContentWidth = 175;
constexpr double kArrowLeft = 280;
constexpr double kArrowWidth = 9;
constexpr double kArrowHeight = 12;

} // namespace

DrawView::DrawView(const QList<MAnalyseData::Entry>& attribute, const QRectF& frame)
    : View(frame), attribute_(attribute) {
    setBackgroundColor(Qt::white);
    drawlable();
}

Image DrawView::createPressedColorImg() {
    return Image::drawn(QSize(1, 30), [](QPainter& painter) {
        painter.fillRect(QRectF(0, 0, 1, 30), KQFlatSettings::evaluationPressed());
    });
}

void DrawView::drawlable() {
    for (const MAnalyseData::Entry& entry : attribute_) {
        Row row;
        // The order of adding matters: the button lies above the arrow but below the labels, so
        // its pressed image does not cover the text.
        if (entry.haDetail) {
            row.arrow = new ImageView(Image::named(QStringLiteral("Arrow")));
            addSubview(row.arrow);
            row.button = new Button;
            row.button->setTag(entry.tap);
            row.button->setBackgroundImage(createPressedColorImg(), Control::Highlighted);
            Button* button = row.button;
            connect(button, &Control::touchUpInside, this, [this, button] { btnDidClicked(button); });
            addSubview(button);
        }
        row.title = new Label;
        row.title->setText(entry.title);
        row.title->setFont(KQFlatSettings::evaluationFont());
        row.title->setTextColor(KQFlatSettings::evaluationTitle());
        // The labels lie over the button, and with interaction on they could catch taps meant for
        // it.
        row.title->setUserInteractionEnabled(false);
        addSubview(row.title);
        row.content = new Label;
        row.content->setText(entry.content);
        row.content->setFont(KQFlatSettings::evaluationFont());
        row.content->setTextColor(KQFlatSettings::evaluationContent());
        row.content->setUserInteractionEnabled(false);
        addSubview(row.content);
        rows_.append(row);
    }
    setNeedsLayout();
}

void DrawView::layoutSubviews() {
    View::layoutSubviews();
    // An empty frame gives ratio 0 and so zero-width labels; they get their size in a layout after
    // the frame is set.
    const double r = ratio();
    for (int k = 0; k < rows_.size(); ++k) {
        const double y = kRowHeight * k;
        const Row& row = rows_[k];
        if (row.arrow) {
            // At width 640, r is 2: the arrow of row 1 sits at x 560, y 45 + 30 = 75, still 9 x
            // 12.
            row.arrow->setFrame(QRectF(kArrowLeft * r, y + kTextTop * r, kArrowWidth, kArrowHeight));
        }
        if (row.button) {
            row.button->setFrame(QRectF(0, y + 1, 320 * r, kRowHeight));
        }
        row.title->setFrame(QRectF(kTitleLeft * r, y + kTextTop * r, kTitleWidth * r, kTextHeight * r));
        row.content->setFrame(QRectF(kContentLeft * r, y + kTextTop * r, kContentWidth * r, kTextHeight * r));
    }
}

void DrawView::draw(QPainter& painter) {
    const double r = ratio();
    painter.setPen(QPen(KQFlatSettings::evaluationLine(), kLineWidth));
    const int n = numberOfRow();
    for (int k = 0; k < n; ++k) {
        painter.drawLine(QPointF(0, kRowHeight * k), QPointF(320 * r, kRowHeight * k));
    }
    if (n > 0) {
        // Drawn one point up so that the closing line falls inside a view exactly as high as its
        // rows: three rows give lines at 0, 45, 90 and 134.
        painter.drawLine(QPointF(0, kRowHeight * n - 1), QPointF(320 * r, kRowHeight * n - 1));
    }
}

Button* DrawView::rowButton(int row) const {
    // Null also for a row outside the list, or once the button has been deleted, as QPointer
    // clears itself.
    return row >= 0 && row < rows_.size() ? rows_[row].button.data() : nullptr;
}

Label* DrawView::titleLabel(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row].title.data() : nullptr;
}

Label* DrawView::contentLabel(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row].content.data() : nullptr;
}

bool DrawView::hasArrow(int row) const {
    return row >= 0 && row < rows_.size() && rows_[row].arrow;
}

void DrawView::btnDidClicked(Button* button) {
    if (DrawViewDelegate* delegate = delegate_.get()) {
        delegate->buttonDidClicked(button);
    }
}
