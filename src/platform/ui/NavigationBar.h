#pragma once

#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"

class Button;
class Label;

// The bar at the top of a navigation stack: the top screen's title (or title view) in the
// middle, its left item (or a back button when there is a screen to go back to) and its
// right item, over the bar colour with a hairline at the bottom.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr double Height = 44;

    NavigationBar();

    QColor barTintColor() const { return backgroundColor(); }
    void setBarTintColor(const QColor& color);
    // The colour of the back button and of the text items.
    QColor tintColor() const { return tintColor_; }
    void setTintColor(const QColor& color);
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& color);
    QFont titleFont() const;
    void setTitleFont(const QFont& font);

    // Shows `item`; `backTitle` labels the back button, which shows when `canGoBack` and the
    // item has no left item and does not hide it.
    void showItem(NavigationItem* item, const QString& backTitle, bool canGoBack);
    NavigationItem* shownItem() const { return item_; }
    Button* backButton() const { return backButton_; }
    // The views shown now (null where there is none).
    View* leftView() const { return left_; }
    View* rightView() const { return right_; }
    View* titleView() const { return title_; }

Q_SIGNALS:
    void backButtonPressed();

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void refresh();
    void show(QPointer<View>& slot, View* view);

    QPointer<NavigationItem> item_;
    QString backTitle_;
    bool canGoBack_ = false;
    QColor tintColor_ = SystemColor::systemBlue();
    QColor titleColor_ = Qt::black;
    Label* titleLabel_;
    Button* backButton_;
    QPointer<View> left_;
    QPointer<View> right_;
    QPointer<View> title_;
};
