/*
 * Builds a table row out of layered views: backgrounds at the bottom, then a content view holding
 * the labels and image, with the accessory and separator line above. Labels, image view and
 * accessory image are made on first request, and making one asks for a new layout, where
 * layoutSubviews shares out the width. Touches set the highlighted flag, the table sets the
 * selected one, and showSelection turns both into what is seen. A finished touch is passed to the
 * owning table, which decides what the tap means.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableView.h"

#include <QPainter>

namespace {

constexpr double kMargin = 15;
constexpr double kDefaultHeight = 44;
const QColor kSelectedBackground(217, 217, 217);
const QColor kDetailColor(142, 142, 147);

// Any type but DisclosureIndicator gets the check mark, so callers must handle None before coming
// here. The points keep at least 1.5 from the edges, so the round-capped pen of width 2, which
// reaches 1 beyond them, is not clipped: the chevron's tip at x 6.5 ends at 7.5 in an image 8
// wide.
Image drawnAccessory(TableViewCell::AccessoryType type) {
    const bool chevron = type == TableViewCell::AccessoryType::DisclosureIndicator;
    return Image::drawn(chevron ? QSize(8, 13) : QSize(14, 11), [chevron](QPainter& painter) {
        // The chevron's light grey is drawn here only; the check mark takes the system tint.
        painter.setPen(QPen(chevron ? QColor(199, 199, 204) : SystemColor::systemBlue(), 2, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        if (chevron) {
            painter.drawPolyline(QPolygonF({QPointF(1.5, 1.5), QPointF(6.5, 6.5), QPointF(1.5, 11.5)}));
        } else {
            painter.drawPolyline(QPolygonF({QPointF(1.5, 5.5), QPointF(5, 9.5), QPointF(12.5, 1.5)}));
        }
    });
}

} // namespace

TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier)
    : View(QRectF(0, 0, 320, kDefaultHeight)), style_(style), reuseIdentifier_(reuseIdentifier),
      contentView_(new View(bounds())), separator_(new View) {
    setBackgroundColor(Qt::white);
    addSubview(contentView_);
    separator_->setHidden(true);
    addSubview(separator_);
}

// Null while the cell's direct superview is not a table, so callers check it.
TableView* TableViewCell::tableView() const { return qobject_cast<TableView*>(superview()); }

Label* TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = new Label;
        textLabel_->setFont(Font::systemFontOfSize(Font::StandardSize));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

// Null in the Default style, which has no second label; callers must check before setting text.
Label* TableViewCell::detailTextLabel() {
    if (style_ == Style::Default) {
        return nullptr;
    }
    if (!detailTextLabel_) {
        detailTextLabel_ = new Label;
        if (style_ == Style::Value1) {
            detailTextLabel_->setFont(Font::systemFontOfSize(Font::StandardSize));
            detailTextLabel_->setTextColor(kDetailColor);
            detailTextLabel_->setTextAlignment(Qt::AlignRight);
        } else {
            detailTextLabel_->setFont(Font::systemFontOfSize(12));
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

ImageView* TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = new ImageView;
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

// Index 0 puts the view at the very bottom, so a selected background, inserted just below the
// content view, covers it in whichever order the two are set.
void TableViewCell::setBackgroundView(View* view) {
    replaceView(backgroundView_, view);
    if (view) {
        insertSubview(view, 0);
    }
    setNeedsLayout();
}

View* TableViewCell::selectedBackgroundView() {
    if (!selectedBackgroundView_) {
        auto* view = new View;
        view->setBackgroundColor(kSelectedBackground);
        setSelectedBackgroundView(view);
    }
    return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(View* view) {
    replaceView(selectedBackgroundView_, view);
    if (view) {
        insertSubviewBelow(view, contentView_);
        // The new view takes on the present state at once: hidden if the cell is neither
        // highlighted nor selected.
        showSelection();
    }
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(SelectionStyle style) {
    selectionStyle_ = style;
    showSelection();
}

// The image view is kept once made: None hides it and a later type redraws it. Its frame carries
// just the size here; layoutSubviews reads that size and moves it into place.
void TableViewCell::setAccessoryType(AccessoryType type) {
    accessoryType_ = type;
    if (type == AccessoryType::None) {
        if (accessoryImage_) {
            accessoryImage_->setHidden(true);
        }
    } else {
        if (!accessoryImage_) {
            accessoryImage_ = new ImageView;
            addSubview(accessoryImage_);
        }
        const Image image = drawnAccessory(type);
        accessoryImage_->setImage(image);
        accessoryImage_->setFrame(QRectF(QPointF(0, 0), image.size()));
        accessoryImage_->setHidden(accessoryView_ != nullptr);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(View* view) {
    replaceView(accessoryView_, view);
    if (view) {
        addSubview(view);
    }
    if (accessoryImage_) {
        // A custom view takes precedence over the type's image, which comes back when the custom
        // view is removed, unless the type is None.
        accessoryImage_->setHidden(view || accessoryType_ == AccessoryType::None);
    }
    setNeedsLayout();
}

// The second argument is ignored: the change shows at once, animated or not.
void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    showSelection();
}

void TableViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    showSelection();
}

void TableViewCell::setSeparatorShown(bool shown, const QColor& color, double leftInset) {
    separator_->setHidden(!shown);
    separator_->setBackgroundColor(color);
    separator_->setFrame(QRectF(leftInset, bounds().height() - 0.5, bounds().width() - leftInset, 0.5));
    separator_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    separator_->raise();
}

// Resets highlight, selection and alpha alone. Texts, images and accessories stay from the
// previous row, so whoever fills the cell must set or clear them.
void TableViewCell::prepareForReuse() {
    setHighlighted(false);
    setSelected(false);
    setAlpha(1);
}

void TableViewCell::touchesBegan(const Touch&) {
    // The answer is kept for the whole touch, so that touchesEnded drops the tap of a row whose
    // highlight was refused without asking the delegate again.
    touchRefused_ = !highlightAllowed();
    if (!touchRefused_) {
        setHighlighted(true);
    }
}

void TableViewCell::touchesEnded(const Touch&) {
    if (touchRefused_) {
        return;
    }
    setHighlighted(false);
    if (TableView* table = tableView()) {
        table->cellWasTapped(this);
    }
}

void TableViewCell::touchesCancelled() { setHighlighted(false); }

bool TableViewCell::highlightAllowed() const {
    TableView* table = tableView();
    TableViewDelegate* delegate = table ? table->tableDelegate() : nullptr;
    const std::optional<IndexPath> path = table ? table->indexPathForCell(this) : std::nullopt;
    // Without a table, a delegate or an index path there is nobody to ask, and the highlight is
    // allowed.
    return !delegate || !path || delegate->shouldHighlightRowAtIndexPath(table, *path);
}

void TableViewCell::layoutSubviews() {
    const QRectF area = bounds();
    View* accessory = accessoryView_ ? accessoryView_
                                     : (accessoryType_ != AccessoryType::None ? accessoryImage_ : nullptr);
    double contentWidth = area.width();
    if (accessory) {
        const QSizeF size = accessory->frame().size();
        accessory->setFrame(QRectF(QPointF(area.width() - kMargin - size.width(), (area.height() - size.height()) / 2), size));
        // Leaves 10 between content and accessory: in a cell 320 wide, a chevron 8 wide starts at
        // 297 and the content ends at 287.
        contentWidth = area.width() - size.width() - 2 * kMargin + 5;
    }
    contentView_->setFrame(QRectF(0, 0, contentWidth, area.height()));
    for (View* fill : {backgroundView_, selectedBackgroundView_}) {
        if (fill) {
            fill->setFrame(area);
        }
    }

    double x = kMargin;
    // An image view without an image takes no room, so the text starts at the margin. An image 30
    // wide moves it from 15 to 60.
    if (imageView_ && !imageView_->image().isNull()) {
        const QSizeF size = imageView_->image().size();
        imageView_->setFrame(QRectF(QPointF(kMargin, (area.height() - size.height()) / 2), size));
        x += size.width() + kMargin;
    }
    const double right = contentWidth - kMargin;
    // In a narrow cell the image and margins can use up all the width; the clamp keeps label
    // widths from going negative.
    const double width = std::max(0.0, right - x);
    switch (style_) {
    case Style::Default:
        if (textLabel_) {
            textLabel_->setFrame(QRectF(x, 0, width, area.height()));
        }
        break;
    case Style::Value1: {
        double detailWidth = 0;
        if (detailTextLabel_) {
            // The detail text gets its width first and the title what is left, less a gap of 10:
            // with 257 available and a detail of 60, the title gets 187.
            detailWidth = std::min(width, detailTextLabel_->sizeThatFits(QSizeF()).width());
            detailTextLabel_->setFrame(QRectF(right - detailWidth, 0, detailWidth, area.height()));
        }
        if (textLabel_) {
            textLabel_->setFrame(QRectF(x, 0, std::max(0.0, width - detailWidth - 10), area.height()));
        }
        break;
    }
    case Style::Subtitle: {
        const double titleHeight = textLabel_ ? textLabel_->sizeThatFits(QSizeF()).height() : 0;
        const double detailHeight = detailTextLabel_ ? detailTextLabel_->sizeThatFits(QSizeF()).height() : 0;
        // Centres the two lines as one block: heights of 20 and 15 in a cell of 44 start at 4.5,
        // with the detail at 24.5. A missing label counts as 0, which centres the other alone.
        const double top = (area.height() - titleHeight - detailHeight) / 2;
        if (textLabel_) {
            textLabel_->setFrame(QRectF(x, top, width, titleHeight));
        }
        if (detailTextLabel_) {
            detailTextLabel_->setFrame(QRectF(x, top + titleHeight, width, detailHeight));
        }
        break;
    }
    }
    // Views added since the last layout, such as an accessory, would otherwise lie above the line.
    separator_->raise();
}

// The cell owns the views in its slots and deletes the old one. Setting the same view again must
// return early, or the view about to be used would be deleted.
void TableViewCell::replaceView(View*& slot, View* view) {
    if (slot == view) {
        return;
    }
    delete slot;
    slot = view;
}

void TableViewCell::showSelection() {
    const bool shown = (highlighted_ || selected_) && selectionStyle_ != SelectionStyle::None;
    if (shown) {
        // The getter makes the default grey view on first use, and its setter calls back into
        // showSelection. That ends after one round, because the slot is filled by then.
        selectedBackgroundView()->setHidden(false);
    } else if (selectedBackgroundView_) {
        selectedBackgroundView_->setHidden(true);
    }
    for (Label* label : {textLabel_, detailTextLabel_}) {
        if (label) {
            label->setHighlighted(shown);
        }
    }
}
