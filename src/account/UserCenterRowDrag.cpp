/*
 * Moves a table row by long press, using a floating picture of the cell while the real cell is
 * invisible. The press lifts the picture, each movement follows the finger and reports single-row
 * steps through the callback, and the end of the press fades the picture back into the row. The
 * current row in source_ links the three phases: without it, following and dropping do nothing.
 * Cells are looked up by row each time, because the callback may reload the table.
 */
#include "account/UserCenterRowDrag.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr double kShadowRadius = 5;
constexpr QPointF kShadowOffset(-5, 0);

// Grows a frame about its centre: 100 by 40 at the origin with scale 1.1 becomes 110 by 44 at (-5,
// -2).
QRectF scaledAround(const QRectF& frame, double scale) {
    QRectF scaled(QPointF(), frame.size() * scale);
    scaled.moveCenter(frame.center());
    return scaled;
}

} // namespace

UserCenterRowDrag::UserCenterRowDrag(TableView* table, std::function<void(int, int)> step)
    : QObject(table), table_(table), step_(std::move(step)), recognizer_(new LongPressGestureRecognizer) {
    recognizer_->setMinimumPressDuration(kPressSeconds);
    table->addGestureRecognizer(recognizer_);
    connect(recognizer_, &GestureRecognizer::action, this, &UserCenterRowDrag::handle);
}

void UserCenterRowDrag::handle() {
    switch (recognizer_->state()) {
    case GestureRecognizer::State::Began:
        lift();
        break;
    case GestureRecognizer::State::Changed:
        follow();
        break;
    // Any state other than began or changed ends the drag, so a cancelled press also brings the
    // row back.
    default:
        drop();
        break;
    }
}

QPointF UserCenterRowDrag::fingerInContent() const {
    // Row frames are in content coordinates, so the scroll offset is added: y 50 with the table
    // scrolled by 120 means 170.
    return recognizer_->locationInView(table_) + table_->contentOffset();
}

TableViewCell* UserCenterRowDrag::sourceCell() const {
    return source_ ? table_->cellForRowAtIndexPath(IndexPath::forRow(*source_, 0)) : nullptr;
}

void UserCenterRowDrag::lift() {
    const std::optional<IndexPath> path = table_->indexPathForRowAtPoint(fingerInContent());
    TableViewCell* cell = path ? table_->cellForRowAtIndexPath(*path) : nullptr;
    if (!cell) {
        return;
    }
    // Set only once a cell is found, so a press outside the rows starts no drag.
    source_ = path->row;
    ImageView* snapshot = makeSnapshot(cell);
    snapshot_ = snapshot;
    const QRectF cellFrame = table_->rectForRowAtIndexPath(*path);
    QRectF frame(QPointF(), snapshot->image().size());
    frame.moveCenter(cellFrame.center());
    snapshot->setFrame(frame);
    snapshot->setAlpha(0);
    table_->addSubview(snapshot);
    const double fingerY = fingerInContent().y();
    Animator::animate(
        kLiftSeconds,
        [snapshot, cell, frame, fingerY] {
            QRectF lifted = scaledAround(frame, kLiftScale);
            lifted.moveCenter(QPointF(frame.center().x(), fingerY));
            snapshot->setFrame(lifted);
            snapshot->setAlpha(kLiftAlpha);
            cell->setAlpha(0);
        },
        guarded(this, [this](bool) {
            // Looks the cell up again, because the drag may have moved to another row during the
            // animation.
            if (TableViewCell* lifted = sourceCell()) {
                lifted->setHidden(true);
            }
        }));
}

void UserCenterRowDrag::follow() {
    if (!source_ || !snapshot_) {
        return;
    }
    const QPointF finger = fingerInContent();
    QRectF frame = snapshot_->frame();
    // Only the vertical position follows the finger; the picture stays centred on its column.
    frame.moveCenter(QPointF(frame.center().x(), finger.y()));
    snapshot_->setFrame(frame);
    const std::optional<IndexPath> over = table_->indexPathForRowAtPoint(finger);
    if (!over || over->section != 0) {
        return;
    }
    // A fast finger can skip rows, but the menu exchanges neighbours only, so the way is walked
    // one row at a time: from 1 to 3 gives the steps (1, 2) and (2, 3).
    while (source_ && *source_ != over->row) {
        const int from = *source_;
        const int neighbour = from + (over->row > from ? 1 : -1);
        if (TableViewCell* cell = sourceCell()) {
            cell->setHidden(false);
        }
        // Updated before the callback, so that code run by its reload already sees the new row as
        // the dragged one.
        source_ = neighbour;
        step_(from, neighbour);
    }
    // Lays out the reloaded rows now, so that the lookup below finds the dragged row's present
    // cell.
    table_->layoutIfNeeded();
    if (TableViewCell* cell = sourceCell()) {
        cell->setAlpha(0);
    }
    if (snapshot_) {
        // Cells added by a reload could otherwise lie over the picture.
        table_->bringSubviewToFront(snapshot_);
    }
}

void UserCenterRowDrag::drop() {
    if (!source_) {
        return;
    }
    TableViewCell* cell = sourceCell();
    if (cell) {
        // Visible again but fully transparent, so the animation can fade it in.
        cell->setHidden(false);
        cell->setAlpha(0);
    }
    QPointer<ImageView> snapshot = snapshot_;
    QPointer<TableViewCell> shown = cell;
    const QRectF home = table_->rectForRowAtIndexPath(IndexPath::forRow(*source_, 0));
    Animator::animate(
        kDropSeconds,
        [snapshot, shown, home] {
            if (snapshot) {
                // Dividing by the lift scale undoes the enlargement, so the picture shrinks to its
                // original size over the row.
                QRectF frame(QPointF(), snapshot->frame().size() / kLiftScale);
                frame.moveCenter(home.center());
                snapshot->setFrame(frame);
                snapshot->setAlpha(0);
            }
            if (shown) {
                shown->setAlpha(1);
            }
        },
        guarded(this, [this, snapshot, shown](bool) {
            if (shown) {
                shown->setHidden(false);
                shown->setAlpha(1);
            }
            // The row stays the dragged one until the animation ends; clearing it earlier would
            // let a redraw show the cell at once.
            source_.reset();
            delete snapshot;
        }));
}

ImageView* UserCenterRowDrag::makeSnapshot(TableViewCell* cell) {
    const double scale = 2;
    const QImage look = cell->snapshot(scale);
    const QSizeF size = cell->bounds().size();
    // The shadow radius plus its sideways shift, 5 + 5 = 10, on each side: a 375 by 43 cell gives
    // a 395 by 63 picture. Equal margins keep the cell's image exactly over its row when the
    // centres match.
    const double margin = kShadowRadius + std::abs(kShadowOffset.x());
    const QSize outer = (size + QSizeF(2 * margin, 2 * margin)).toSize();
    const Image picture = Image::drawn(outer, [&](QPainter& painter) {
        const QRectF body(QPointF(margin, margin), size);
        painter.setPen(Qt::NoPen);
        QColor shadow = KQFlatSettings::userCenterDragShadow();
        // Rings of falling strength stand for the blur of the shadow.
        for (int ring = int(kShadowRadius); ring >= 1; --ring) {
            // Each of the five filled shapes has a sixth of the shadow's alpha. They overlap
            // towards the middle, so the shade builds up inwards and fades at the edge.
            shadow.setAlphaF(KQFlatSettings::userCenterDragShadow().alphaF() / (kShadowRadius + 1));
            painter.setBrush(shadow);
            painter.drawRoundedRect(body.translated(kShadowOffset).adjusted(-ring, -ring, ring, ring), ring,
                                    ring);
        }
        painter.drawImage(body, look);
    });
    auto* view = new ImageView;
    view->setImage(picture);
    view->setUserInteractionEnabled(false);
    return view;
}
