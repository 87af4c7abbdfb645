#pragma once

#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"
#include "kit/widgets/KQSegmentedButtonDelegate.h"

#include <QFont>
#include <QStringList>

#include <functional>
#include <optional>

class Button;

// A bar of equal-width buttons in one rounded, bordered box, one of them marked as selected
// (none until the first selection). Set the frame before the titles.
class KQSegmentedButton : public View {
    Q_OBJECT
public:
    using ActionHandler = std::function<void(qint64 index)>;

    explicit KQSegmentedButton(const QRectF& frame = QRectF()) : View(frame) {}

    // Builds one button per title across the frame; `actionHandler` gets the pressed index.
    void titles(const QStringList& titles, int style, ActionHandler actionHandler);
    void titles(const QStringList& titles, ActionHandler actionHandler) { this->titles(titles, 0, std::move(actionHandler)); }

    QList<Button*> buttons() const { return buttons_; }
    qint64 selectedIndex() const { return selectedIndex_; }
    // Marks the button at `index`; an index outside the buttons is ignored.
    void setSelectedIndex(qint64 index);
    // Changes one title; an index outside the buttons changes nothing.
    void setTitle(const QString& title, qint64 forIndex);
    // The font of titles of buttons built afterwards; none means "HelveticaNeue-Light" 14.
    void setTitleFont(const std::optional<QFont>& font) { titleFont_ = font; }
    void setDelegate(KQSegmentedButtonDelegate* delegate) { delegate_.set(delegate); }

private:
    // Every style shares one palette.
    void loadStyle(int style);
    void buttonPressed(Button* button);

    QList<Button*> buttons_;
    qint64 selectedIndex_ = -1;
    std::optional<QFont> titleFont_;
    ActionHandler buttonPressActionHandler_;
    WeakDelegate<KQSegmentedButtonDelegate> delegate_;
    QColor buttonBackgroundColorForStateNormal_;
    QColor buttonBackgroundColorForStateSelected_;
    QColor buttonBackgroundColorForStateHighlighted_;
    QColor buttonborderColor_;
    QColor buttonTextColorForStateNormal_;
    QColor buttonTextColorForStateSelected_;
};
