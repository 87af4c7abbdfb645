#pragma once

#include "kit/base/KQTableViewCell.h"
#include "kit/widgets/TableMenuEntry.h"
#include "kit/widgets/menuActionDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

#include <functional>

class PanGestureRecognizer;

// A table cell whose white front panel (`cellView`, where the row's own content goes) can be
// dragged to the left to uncover a row of menu buttons lying behind it, each 80 points wide.
// The panel rests closed at x 0 or open at x -80 x n; a tap or a drag on the open panel
// closes it. Only drags more horizontal than vertical move the panel, so the table still
// scrolls under a vertical drag. The panel and the menu are as tall as the row.
class TableMenuCell : public KQTableViewCell {
    Q_OBJECT
public:
    static constexpr double MenuEntryWidth = 80;
    // How far a drag may carry the panel past open, and how far a released drag must have gone
    // to open or close the panel.
    static constexpr double DragSlack = 20;
    static constexpr double AnimationSeconds = 0.2;

    explicit TableMenuCell(Style style = Style::Default, const QString& reuseIdentifier = QString());

    View* cellView() const { return cellView_; }
    View* menuView() const { return menuView_; }
    qint64 menuCount() const { return menuCount_; }
    bool menuViewHidden() const { return menuViewHidden_; }
    Button* btnClose() const { return btnClose_; }
    IndexPath indexpathNum() const { return indexpathNum_; }
    // Places a derived cell may fill; the cell itself neither makes nor reads them.
    Button* menuBtn() const { return menuBtn_; }
    void setMenuBtn(Button* button) { menuBtn_ = button; }
    View* bgView() const { return bgView_; }
    void setBgView(View* view) { bgView_ = view; }

    // How far the panel and its menu end short of the row's right edge: a list that lays its
    // section index over its rows' right edge keeps them clear of it.
    void setRightInset(double inset);

    // Builds the menu of a new cell; of the frame only the height is used.
    void configWithMenuData(const QList<TableMenuEntry>& entries, const QRectF& cellFrame);
    // Builds the menu again for a reused cell, dropping the old one.
    void updateWithMenuData(const QList<TableMenuEntry>& entries, const QRectF& cellFrame);
    void updateIndex(const IndexPath& indexPath) { indexpathNum_ = indexPath; }
    void setMenuActionDelegate(menuActionDelegate* delegate) { menuActionDelegate_.set(delegate); }

    // Closes an open panel (hiding the menu at once), then reports it hidden and runs the
    // completion; on a closed panel only the completion runs. A request to show does nothing.
    void setMenuHidden(bool hide, bool animated, std::function<void()> completionHandler = {});
    // Hiding hides the menu and the close button; showing shows the menu only.
    void setMenuViewHidden(bool hidden);

    // Both are ignored while the menu is shown.
    void setHighlighted(bool highlighted) override;
    void setSelected(bool selected, bool animated = false) override;
    // A reused cell starts closed; an open one reports itself hidden first.
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;
    // A tap on the menu entry tagged `tag`.
    virtual void menuBtnClick(int tag);
    // For derived cells: the panel was placed by a drag, and the panel came to rest closed.
    virtual void panelDidMove() {}
    virtual void panelDidClose() {}

private:
    void setup();
    void cellPanGes();
    void cellViewMoveToX(double x);
    void cellReset(double distance);
    void initCellFrame(double x);
    void oncloseclick();
    bool gestureRecognizerShouldBegin() const;
    void buildMenu(const QList<TableMenuEntry>& entries, double height);
    void removeMenu();
    View* makeEntry(const TableMenuEntry& entry, int index, double height);
    double openX() const { return -MenuEntryWidth * double(menuCount_); }
    double panelWidth() const;
    QRectF menuFrame(double height) const;
    void slideOpen();
    void slideClosed(bool animated, std::function<void()> completion = {});
    void menuDidClose();
    void deselectIfSelected();

    View* cellView_ = nullptr;
    View* menuView_ = nullptr;
    Button* btnClose_ = nullptr;
    PanGestureRecognizer* cellPan_ = nullptr;
    PanGestureRecognizer* panGes_ = nullptr;
    qint64 menuCount_ = 0;
    double rightInset_ = 0;
    bool menuViewHidden_ = true;
    double startX_ = 0;
    double cellX_ = 0;
    IndexPath indexpathNum_;
    WeakDelegate<menuActionDelegate> menuActionDelegate_;
    QPointer<Button> menuBtn_;
    QPointer<View> bgView_;
};
