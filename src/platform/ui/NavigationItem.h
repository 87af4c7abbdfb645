#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

#include <QObject>
#include <QPointer>

// What a screen shows in the navigation bar while it is on top: a title or a title view,
// a left and a right item, and the back item that the screen above it shows. The item owns
// the title view and the bar items given to it; one that is replaced is deleted (later), so a
// screen that reuses a title view keeps it in a QPointer and makes a new one when it is gone.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    View* titleView() const { return titleView_; }
    void setTitleView(View* view);
    BarButtonItem* leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(BarButtonItem* item);
    BarButtonItem* rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(BarButtonItem* item);
    BarButtonItem* backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(BarButtonItem* item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);

Q_SIGNALS:
    void changed();

private:
    void replaceItem(QPointer<BarButtonItem>& slot, BarButtonItem* item);

    QString title_;
    QPointer<View> titleView_;
    QPointer<BarButtonItem> left_;
    QPointer<BarButtonItem> right_;
    QPointer<BarButtonItem> back_;
    bool hidesBackButton_ = false;
};
