/*
 * Slides a front panel over a row of menu buttons and keeps dragging, animation, menu visibility
 * and selection in step. A drag runs from cellPanGes to cellViewMoveToX while the finger moves and
 * to cellReset on release; these, the close button and setMenuHidden lead to slideOpen or
 * slideClosed, whose completions show or hide the menu and tell the delegate. The panel's x says
 * whether it is open, and menuViewHidden_ whether selection and highlighting get through. The menu
 * and the close button exist only after buildMenu, so code that can run earlier checks them for
 * null.
 */
#include "kit/widgets/TableMenuCell.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "kit/style/KQFlatSettings.h"

#include <cmath>

namespace {

// A drag that leaves the panel this far right of closed snaps it closed.
constexpr double kSnapClosedX = 5;
// The entry whose tap also asks the delegate to delete the cell.
constexpr int kDeleteTag = 2;

// Strictly more horizontal: a drag of (10, 10) does not count, so it leaves a closed panel alone
// and closes an open one.
bool isHorizontal(const QPointF& translation) { return std::abs(translation.x()) > std::abs(translation.y()); }

} // namespace

TableMenuCell::TableMenuCell(Style style, const QString& reuseIdentifier) : KQTableViewCell(style, reuseIdentifier) {
    setup();
}

void TableMenuCell::setup() {
    cellView_ = new View(QRectF(0, 0, contentView()->bounds().width(), bounds().height()));
    cellView_->setBackgroundColor(Qt::white);
    contentView()->addSubview(cellView_);
    menuCount_ = 0;

    cellPan_ = new PanGestureRecognizer;
    cellPan_->setDelaysTouchesBegan(true);
    cellPan_->setCancelsTouchesInView(false);
    cellPan_->setShouldBegin([this] { return gestureRecognizerShouldBegin(); });
    connect(cellPan_, &GestureRecognizer::action, this, &TableMenuCell::cellPanGes);
    cellView_->addGestureRecognizer(cellPan_);
}

bool TableMenuCell::gestureRecognizerShouldBegin() const {
    return menuCount_ > 0 && isHorizontal(cellPan_->translationInView(cellView_));
}

// Unlike an update, this also makes the panel white again and raises it above views added to the
// content view since setup.
void TableMenuCell::configWithMenuData(const QList<TableMenuEntry>& entries, const QRectF& cellFrame) {
    cellView_->setBackgroundColor(Qt::white);
    contentView()->bringSubviewToFront(cellView_);
    buildMenu(entries, cellFrame.height());
}

void TableMenuCell::updateWithMenuData(const QList<TableMenuEntry>& entries, const QRectF& cellFrame) {
    buildMenu(entries, cellFrame.height());
}

void TableMenuCell::buildMenu(const QList<TableMenuEntry>& entries, double height) {
    removeMenu();
    // Has to be set before menuFrame is called, which takes the menu's width and x from it.
    menuCount_ = entries.size();
    menuView_ = new View(menuFrame(height));
    contentView()->insertSubviewBelow(menuView_, cellView_);
    for (int index = 0; index < entries.size(); ++index) {
        menuView_->addSubview(makeEntry(entries.at(index), index, height));
    }

    // Lies over the panel's content to catch taps while the panel is open. It starts hidden,
    // through the last call of this method, and initCellFrame shows it once the panel slides to an
    // x other than 0.
    btnClose_ = new Button(cellView_->bounds());
    btnClose_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    connect(btnClose_, &Control::touchUpInside, this, &TableMenuCell::oncloseclick);
    // Horizontal drags on the open panel belong to the panel's own drag; any other drag closes.
    panGes_ = new PanGestureRecognizer;
    panGes_->setShouldBegin([this] { return !isHorizontal(panGes_->translationInView(btnClose_)); });
    connect(panGes_, &GestureRecognizer::action, this, [this] {
        if (panGes_->state() == GestureRecognizer::State::Began) {
            oncloseclick();
        }
    });
    btnClose_->addGestureRecognizer(panGes_);
    cellView_->addSubview(btnClose_);
    setMenuViewHidden(true);
}

void TableMenuCell::setRightInset(double inset) {
    rightInset_ = inset;
    const QRectF panel = cellView_->frame();
    cellView_->setFrame(QRectF(panel.topLeft(), QSizeF(panelWidth(), panel.height())));
    if (menuView_) {
        menuView_->setFrame(menuFrame(menuView_->frame().height()));
    }
}

double TableMenuCell::panelWidth() const {
    return contentView()->bounds().width() - rightInset_;
}

// The menu ends where the closed panel ends: three entries on a 320 wide row are 240 wide at x 80,
// and a right inset of 15 moves them to x 65.
QRectF TableMenuCell::menuFrame(double height) const {
    const double width = MenuEntryWidth * double(menuCount_);
    return QRectF(panelWidth() - width, 0, width, height);
}

void TableMenuCell::removeMenu() {
    delete menuView_;
    menuView_ = nullptr;
    delete btnClose_; // with its pan recognizer
    btnClose_ = nullptr;
    panGes_ = nullptr;
}

View* TableMenuCell::makeEntry(const TableMenuEntry& entry, int index, double height) {
    auto* holder = new View(QRectF(MenuEntryWidth * index, 0, MenuEntryWidth, height));
    // Entries are sized only here; the mask lets them follow when layoutSubviews gives the menu
    // another height.
    holder->setAutoresizingMask(View::FlexibleHeight);
    holder->setBackgroundColor(entry.bccolor);
    auto* button = new Button(QRectF(0, 0, MenuEntryWidth, height));
    button->setAutoresizingMask(View::FlexibleHeight);
    button->setTitle(entry.title);
    button->setTitleColor(entry.textcolor);
    button->titleLabel()->setFont(KQFlatSettings::menuEntryFont());
    button->titleLabel()->setNumberOfLines(2);
    button->setTag(index);
    connect(button, &Control::touchUpInside, this, [this, index] { menuBtnClick(index); });
    holder->addSubview(button);
    return holder;
}

void TableMenuCell::cellPanGes() {
    deselectIfSelected();
    const double x = cellPan_->locationInView(contentView()).x();
    const GestureRecognizer::State state = cellPan_->state();
    if (state == GestureRecognizer::State::Began) {
        setMenuViewHidden(false);
        // The drag counts from where the finger went down, not from where the pan was recognised.
        startX_ = cellPan_->startLocationInView(contentView()).x();
        // Finger and panel positions at the start stay fixed for the whole drag. With the finger
        // down at 200 on a closed panel and now at 150, the panel goes to 150 + 0 - 200 = -50.
        cellX_ = cellView_->frame().x();
        cellViewMoveToX(x + cellX_ - startX_);
    } else if (state == GestureRecognizer::State::Changed) {
        setMenuViewHidden(false);
        if (menuActionDelegate* delegate = menuActionDelegate_.get()) {
            // Sent on each change of the drag, so the delegate can hear it many times for one
            // opening.
            delegate->tableMenuWillShowInCell(this);
        }
        cellViewMoveToX(x + cellX_ - startX_);
    } else if (state == GestureRecognizer::State::Ended || state == GestureRecognizer::State::Cancelled) {
        cellReset(x - startX_);
    }
}

// Limits the drag and finishes it early at either end. With two entries the panel rests open at
// -160 and the limit is -180: a wanted x of -200 becomes -180 and slides back to -160, while 5 or
// more becomes 0 and slides closed. Values between, such as -90 or 3, are taken as they are.
void TableMenuCell::cellViewMoveToX(double wanted) {
    const double limit = openX() - DragSlack;
    const double x = wanted <= limit ? limit : (wanted >= kSnapClosedX ? 0 : wanted);
    cellView_->setFrame(QRectF(x, 0, panelWidth(), cellView_->frame().height()));
    // Called before any slide starts, so a derived cell sees the position the drag gave.
    panelDidMove();
    if (x == limit) {
        slideOpen();
    } else if (x == 0) {
        slideClosed(true);
    }
}

// Decides on release by where the drag began, not by where the panel is now. With two entries, a
// panel that began at -160 closes after 30 to the right but returns to -160 after 12. One that
// began closed opens after 30 to the left and closes again after 12.
void TableMenuCell::cellReset(double distance) {
    if (cellX_ <= openX()) {
        if (distance > DragSlack) {
            slideClosed(true);
        } else if (distance > 0) {
            slideOpen();
        }
        return;
    }
    if (distance < -DragSlack) {
        slideOpen();
    } else if (distance < 0) {
        slideClosed(true);
    }
}

void TableMenuCell::initCellFrame(double x) {
    if (btnClose_) {
        btnClose_->setHidden(x == 0);
    }
    QRectF frame = cellView_->frame();
    frame.moveLeft(x);
    cellView_->setFrame(frame);
}

void TableMenuCell::slideOpen() {
    // Kept as a value because openX() changes if the menu is rebuilt while the panel slides, and
    // the check at the end must compare with the place this slide aimed at.
    const double target = openX();
    Animator::animate(AnimationSeconds, [this, target] { initCellFrame(target); },
                      guarded(this, [this, target](bool finished) {
                          // A newer drag or animation that moved the panel since has the last word.
                          if (!finished || cellView_->frame().x() != target) {
                              return;
                          }
                          setMenuViewHidden(false);
                          if (menuActionDelegate* delegate = menuActionDelegate_.get()) {
                              delegate->tableMenuDidShowInCell(this);
                          }
                      }));
}

void TableMenuCell::slideClosed(bool animated, std::function<void()> completion) {
    Animator::animate(animated ? AnimationSeconds : 0, [this] { initCellFrame(0); },
                      guarded(this, [this, completion = std::move(completion)](bool finished) {
                          // If something else moved the panel meanwhile, neither the hidden report
                          // nor the caller's completion runs.
                          if (!finished || cellView_->frame().x() != 0) {
                              return;
                          }
                          setMenuViewHidden(true);
                          menuDidClose();
                          if (completion) {
                              completion();
                          }
                      }));
}

void TableMenuCell::menuDidClose() {
    // The delegate may let go of the cell when it hears the menu closed.
    const auto closed = guarded(this, [this] { panelDidClose(); });
    if (menuActionDelegate* delegate = menuActionDelegate_.get()) {
        delegate->tableMenuDidHideInCell(this);
    }
    closed();
}

void TableMenuCell::oncloseclick() { slideClosed(true); }

void TableMenuCell::menuBtnClick(int tag) {
    // One report per tap, unless deleting the cell let go of it.
    const auto report = guarded(this, [this, tag] {
        if (menuActionDelegate* delegate = menuActionDelegate_.get()) {
            delegate->menuChooseIndex(indexpathNum_, tag);
        }
    });
    // The third entry, counted from 0. Deletion is asked for before the tap is reported, and the
    // report reads indexpathNum_ only when it runs, so it carries an index path updated during
    // deleteCell.
    if (tag == kDeleteTag) {
        setMenuViewHidden(true);
        if (menuActionDelegate* delegate = menuActionDelegate_.get()) {
            delegate->deleteCell(this);
        }
    }
    report();
}

void TableMenuCell::setMenuHidden(bool hide, bool animated, std::function<void()> completionHandler) {
    // Happens even for a request to show and for a closed panel, before either returns early.
    deselectIfSelected();
    if (!hide) {
        return;
    }
    if (cellView_->frame().x() == 0) {
        if (completionHandler) {
            completionHandler();
        }
        return;
    }
    // Sets menuViewHidden_ before the slide ends, so the row accepts selection and highlighting
    // again while the panel is still moving.
    setMenuViewHidden(true);
    slideClosed(animated, std::move(completionHandler));
}

void TableMenuCell::setMenuViewHidden(bool hidden) {
    menuViewHidden_ = hidden;
    if (menuView_) {
        menuView_->setHidden(hidden);
    }
    // Showing leaves the button alone, because a drag shows the menu from its first step, while
    // the button must wait until the panel slides open.
    if (hidden && btnClose_) {
        btnClose_->setHidden(true);
    }
}

void TableMenuCell::setHighlighted(bool highlighted) {
    if (!menuViewHidden_) {
        return;
    }
    setMenuViewHidden(true);
    KQTableViewCell::setHighlighted(highlighted);
}

void TableMenuCell::setSelected(bool selected, bool animated) {
    if (!menuViewHidden_) {
        return;
    }
    setMenuViewHidden(true);
    KQTableViewCell::setSelected(selected, animated);
}

void TableMenuCell::prepareForReuse() {
    // Read before the panel is put back to 0, or an open cell would look closed and its delegate
    // would miss the report. No animation is used here, so the report is sent directly.
    const bool wasOpen = cellView_->frame().x() != 0;
    initCellFrame(0);
    setMenuViewHidden(true);
    KQTableViewCell::prepareForReuse();
    if (wasOpen) {
        menuDidClose();
    }
}

void TableMenuCell::deselectIfSelected() {
    if (TableView* table = tableView()) {
        const std::optional<IndexPath> path = table->indexPathForCell(this);
        // Only the table's selection of this very row is cleared; a selection elsewhere, or none,
        // is left as it is.
        if (path && table->indexPathForSelectedRow() == path) {
            table->deselectRowAtIndexPath(*path, false);
        }
    }
    if (isSelected()) {
        // Calls the base version, since this class's own setSelected ignores calls while the menu
        // is shown.
        KQTableViewCell::setSelected(false, false);
    }
}

void TableMenuCell::layoutSubviews() {
    KQTableViewCell::layoutSubviews();
    // Panel and menu are as tall as the row; their x is left alone, which keeps a sliding
    // panel sliding.
    const QSizeF panel(panelWidth(), contentView()->bounds().height());
    if (cellView_->frame().size() != panel) {
        cellView_->setFrame(QRectF(cellView_->frame().topLeft(), panel));
    }
    if (menuView_) {
        // The menu hangs on the right edge, so a new width moves it: two entries at x 160 on a 320
        // wide row go to x 240 at 400.
        const QRectF menu = menuFrame(panel.height());
        if (menuView_->frame() != menu) {
            menuView_->setFrame(menu);
        }
    }
}
