#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QHash>
#include <QVariantList>

class BarButtonItem;
class NavigationItem;

// The base of most screens: the fixed build steps, the bar-item hooks and caches of cells.
//
// A screen builds itself in this order: its viewDidLoad runs this class's step (fresh caches),
// may call initNavigationBarButtonItem, then calls initViewController (initDefaultData,
// alloc_All, addEvent_All, addSubview_All) and refreshUI_All. The base never runs a build step
// by itself; the screen runs refreshUI_All again whenever its data changes.
class BaseController : public ViewController {
    Q_OBJECT
public:
    explicit BaseController(QObject* parent = nullptr);
    ~BaseController() override;

    // Installs what createTitleView, createLeftButton and createRightButton return, each only
    // when there is one.
    void initNavigationBarButtonItem();
    // Switches the pan-to-go-back drag of the screen's stack, when that is a
    // BaseNavigationController.
    void setGestureEnable(bool enabled);
    // An 80 x 40 centred title label, the "返回" back item and the share item.
    void refreshUI_NavigationBar();
    void addLeftBtn();
    void addRightBtn();
    virtual void leftDown();
    virtual void RightDown();

    void initViewController();
    virtual void initDefaultData();
    virtual void alloc_All();
    virtual void release_All();
    virtual void addEvent_All();
    virtual void addSubview_All();
    virtual void refreshUI_All();

    virtual View* createTitleView();
    virtual BarButtonItem* createLeftButton();
    virtual BarButtonItem* createRightButton();
    virtual BarButtonItem* createBackButton();
    BarButtonItem* createBackBarButtonItemTarget(QObject* target, std::function<void()> action) const;

    // The cell caches; cells kept here stay alive while their rows are off screen.
    QHash<QString, QPointer<View>>& cell_dictionary_cache() { return cellDictionaryCache_; }
    // Cells by row index; getCellIndex, addCell, replaceCell and removeCellIndex keep it.
    QList<QPointer<View>>& cell_array_cache() { return cellArrayCache_; }
    QVariantList& customer_level_array_cache() { return customerLevelArrayCache_; }
    QVariantList& customer_name_array_cache() { return customerNameArrayCache_; }
    // The cell at `index` of the cell list, or null when the index is negative or not below the count.
    View* getCellIndex(qint64 index) const;
    // Appends the cell only when `index` equals the count.
    void addCell(View* cell, qint64 index);
    // Replaces the cell at `index` when the index is below the count.
    void replaceCell(View* cell, qint64 index);
    void removeCellIndex(qint64 index);
    void clearCache();

    bool isInit() const { return isInit_; }
    void setIsInit(bool isInit) { isInit_ = isInit; }
    // Like isInit, a flag a derived screen keeps for itself; the base never reads it.
    bool uiInit() const { return uiInit_; }
    void setUiInit(bool uiInit) { uiInit_ = uiInit; }

    // Asks the hooks for a title view, a left and a right item, in this order, and puts each one
    // given into the navigation item; a slot without one stays as it was.
    static void installBarItems(NavigationItem* item, const std::function<View*()>& titleView,
                                const std::function<BarButtonItem*()>& left,
                                const std::function<BarButtonItem*()>& right);

protected:
    void viewDidLoad() override;

private:
    bool contains(qint64 index) const;

    QHash<QString, QPointer<View>> cellDictionaryCache_;
    QList<QPointer<View>> cellArrayCache_;
    QVariantList customerLevelArrayCache_;
    QVariantList customerNameArrayCache_;
    bool isInit_ = false;
    bool uiInit_ = false;
};
