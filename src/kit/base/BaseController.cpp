/*
 * Gives a screen empty build steps and bar-item hooks to override, a ready-made navigation bar,
 * and two caches of cells. The bar is filled in one of two ways: initNavigationBarButtonItem asks
 * the create hooks, while refreshUI_NavigationBar builds its own title, back button and share
 * button, whose presses go to leftDown and RightDown. The caches hold guarded pointers, so an
 * entry turns null when its cell is destroyed elsewhere. A derived viewDidLoad has to run this one
 * before it fills a cache, because this one empties them.
 */
#include "kit/base/BaseController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"

namespace {

// Cells kept in a cache must outlive their rows' trips off screen.
void keep(View* cell) {
    // Other kinds of view may be cached too; the cast skips them.
    if (auto* tableCell = qobject_cast<TableViewCell*>(cell)) {
        tableCell->setKeptWhenOffScreen(true);
    }
}

} // namespace

BaseController::BaseController(QObject* parent) : ViewController(parent) {}

BaseController::~BaseController() {
    // Cached cells that never reached a table belong to nobody else.
    for (const QPointer<View>& cell : std::as_const(cellArrayCache_)) {
        // A cell with a parent widget is deleted by that parent. One held by both caches is
        // deleted once: the delete here turns its other pointer null before the second loop.
        if (cell && !cell->parentWidget()) {
            delete cell;
        }
    }
    for (const QPointer<View>& cell : std::as_const(cellDictionaryCache_)) {
        if (cell && !cell->parentWidget()) {
            delete cell;
        }
    }
}

void BaseController::initNavigationBarButtonItem() {
    installBarItems(
        navigationItem(), [this] { return createTitleView(); }, [this] { return createLeftButton(); },
        [this] { return createRightButton(); });
}

void BaseController::setGestureEnable(bool enabled) {
    if (auto* stack = qobject_cast<BaseNavigationController*>(navigationController())) {
        stack->setIsEnablePanGesture(enabled);
    }
}

void BaseController::refreshUI_NavigationBar() {
    auto* titleLabel = new Label(QRectF(0, 0, 80, 40));
    titleLabel->setTextAlignment(Qt::AlignCenter);
    // The title is read once here, so a later change of it needs another call.
    titleLabel->setText(title());
    navigationItem()->setTitleView(titleLabel);
    addLeftBtn();
    addRightBtn();
}

void BaseController::addLeftBtn() {
    auto* button = new Button(QRectF(0, 0, 100, 25));
    auto* arrow = new ImageView(QRectF(-10, 0, 25, 25));
    arrow->setImage(Image::named(QStringLiteral("btn_back")));
    button->addSubview(arrow);
    for (Control::States state : {Control::States(Control::Normal), Control::States(Control::Highlighted)}) {
        button->setTitle(QStringLiteral("返回"), state);
        button->setTitleColor(Qt::black, state);
    }
    button->titleLabel()->setFont(KQFlatSettings::navigationButtonFont());
    button->setTitleEdgeInsets(EdgeInsets{0, 0, 0, 40});
    // touchDown acts on the press, not the release; leftDown is virtual, so a screen's override
    // runs.
    connect(button, &Control::touchDown, this, &BaseController::leftDown);
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(button));
    navigationItem()->setHidesBackButton(true);
}

void BaseController::addRightBtn() {
    auto* button = new Button(QRectF(0, 0, 25, 40));
    auto* share = new ImageView(QRectF(0, 6, 25, 25));
    share->setImage(Image::named(QStringLiteral("btn_share")));
    button->addSubview(share);
    connect(button, &Control::touchDown, this, &BaseController::RightDown);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(button));
}

void BaseController::leftDown() {
    // Outside a navigation stack the press does nothing.
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void BaseController::RightDown() {}

void BaseController::initViewController() {
    // Data comes first so that the later steps can use it, and views are allocated before events
    // are connected and before they are added.
    initDefaultData();
    alloc_All();
    addEvent_All();
    addSubview_All();
}

void BaseController::initDefaultData() {}

void BaseController::alloc_All() {}

void BaseController::release_All() {}

void BaseController::addEvent_All() {}

void BaseController::addSubview_All() {}

void BaseController::refreshUI_All() {}

View* BaseController::createTitleView() { return nullptr; }

BarButtonItem* BaseController::createLeftButton() { return nullptr; }

BarButtonItem* BaseController::createRightButton() { return nullptr; }

BarButtonItem* BaseController::createBackButton() { return nullptr; }

BarButtonItem* BaseController::createBackBarButtonItemTarget(QObject* target, std::function<void()> action) const {
    return CommonControl().createBackBarButtonItemTarget(target, std::move(action));
}

View* BaseController::getCellIndex(qint64 index) const {
    // A cell destroyed since it was cached also gives null, even with its index in range.
    return contains(index) ? cellArrayCache_.at(index).data() : nullptr;
}

void BaseController::addCell(View* cell, qint64 index) {
    // Rows have to be cached in order from 0: with two cells held, index 2 is appended, while 1 or
    // 3 is ignored without notice.
    if (index == cellArrayCache_.size()) {
        keep(cell);
        cellArrayCache_.append(cell);
    }
}

void BaseController::replaceCell(View* cell, qint64 index) {
    if (contains(index)) {
        keep(cell);
        cellArrayCache_[index] = cell;
    }
}

void BaseController::removeCellIndex(qint64 index) {
    if (contains(index)) {
        // Later cells move down by one: after removing 1 of 0, 1 and 2, the cell once at 2 answers
        // to 1.
        cellArrayCache_.removeAt(index);
    }
}

void BaseController::clearCache() {
    cellDictionaryCache_.clear();
    cellArrayCache_.clear();
}

void BaseController::installBarItems(NavigationItem* item, const std::function<View*()>& makeTitleView,
                                     const std::function<BarButtonItem*()>& makeLeft,
                                     const std::function<BarButtonItem*()>& makeRight) {
    // All three hooks run before anything is installed, so each still sees the item's old
    // contents.
    View* titleView = makeTitleView();
    BarButtonItem* left = makeLeft();
    BarButtonItem* right = makeRight();
    if (titleView) {
        item->setTitleView(titleView);
    }
    if (left) {
        item->setLeftBarButtonItem(left);
    }
    if (right) {
        item->setRightBarButtonItem(right);
    }
}

void BaseController::viewDidLoad() {
    ViewController::viewDidLoad();
    cellDictionaryCache_.clear();
    cellArrayCache_.clear();
    customerLevelArrayCache_.clear();
    customerNameArrayCache_.clear();
}

bool BaseController::contains(qint64 index) const { return index >= 0 && index < cellArrayCache_.size(); }
