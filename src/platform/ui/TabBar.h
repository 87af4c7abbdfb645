#pragma once

#include "platform/ui/SystemColor.h"
#include "platform/ui/TabBarDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"

class Button;
class TabBarItem;

// The bar at the bottom of a tab bar controller: one button per tab, image above title,
// evenly spread; a tap selects the tab. Callers may lay views of their own over it.
class TabBar : public View {
    Q_OBJECT
public:
    static constexpr double Height = 49;

    TabBar();

    void setItems(const QList<TabBarItem*>& items);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    QList<Button*> buttons() const;
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& color);
    // Told of each tapped item, after itemTapped.
    TabBarDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TabBarDelegate* delegate) { delegate_.set(delegate); }

Q_SIGNALS:
    void itemTapped(int index);

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void refresh();

    QList<QPointer<TabBarItem>> items_;
    QList<Button*> buttons_;
    int selected_ = -1;
    WeakDelegate<TabBarDelegate> delegate_;
    QColor titleColor_{146, 146, 146};
    QColor selectedTitleColor_ = SystemColor::systemBlue();
};
