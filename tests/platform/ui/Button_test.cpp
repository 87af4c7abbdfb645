#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/QtPrinters.h"
#include "support/Finger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

Image square(const QColor& color, int side = 10) {
    QPixmap pixmap(side, side);
    pixmap.fill(color);
    return Image(pixmap);
}

} // namespace

TEST(Button, AStateWithoutItsOwnValueShowsTheNormalOne) {
    Button button(QRectF(0, 0, 100, 40));
    button.setTitle(QStringLiteral("normal"));
    button.setTitle(QStringLiteral("pressed"), Control::Highlighted);
    button.setTitleColor(Qt::red, Control::Selected);
    button.setImage(square(Qt::blue), Control::Disabled);

    struct Case {
        Control::States state;
        const char* title;
        QColor color;
        bool image;
    };
    const Case cases[] = {
        {Control::Normal, "normal", Qt::white, false},
        {Control::Highlighted, "pressed", Qt::white, false},
        {Control::Selected, "normal", Qt::red, false},
        {Control::Selected | Control::Highlighted, "normal", Qt::red, false},
        {Control::Disabled, "normal", Qt::white, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        EXPECT_EQ(button.titleForState(c.state), QString::fromUtf8(c.title));
        EXPECT_EQ(button.titleColorForState(c.state), c.color);
        EXPECT_EQ(!button.imageForState(c.state).isNull(), c.image);
    }

    button.setSelected(true);
    EXPECT_EQ(button.titleLabel()->textColor(), QColor(Qt::red)) << "what shows follows the state";
}

TEST(Button, TouchesBecomeEvents) {
    Window window;
    auto* button = new Button(QRectF(50, 100, 100, 44));
    window.addSubview(button);
    window.makeKeyAndVisible();
    QSignalSpy down(button, &Control::touchDown);
    QSignalSpy inside(button, &Control::touchUpInside);
    QSignalSpy outside(button, &Control::touchUpOutside);

    Finger::tap(&window, QPointF(100, 120));
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(inside.count(), 1);

    Finger::press(&window, QPointF(100, 120));
    EXPECT_TRUE(button->isHighlighted());
    Finger::moveTo(&window, QPointF(100, 400));
    EXPECT_FALSE(button->isHighlighted()) << "a finger dragged far away lets go of the highlight";
    Finger::release(&window, QPointF(100, 400));
    EXPECT_EQ(inside.count(), 1);
    EXPECT_EQ(outside.count(), 1);

    button->setEnabled(false);
    Finger::tap(&window, QPointF(100, 120));
    EXPECT_EQ(down.count(), 2) << "a disabled button takes no touches";
}

TEST(Button, ImageAndTitleSitSideBySideMovedByTheirInsets) {
    Button button(QRectF(0, 0, 106, 60));
    button.setImage(square(Qt::blue, 20));
    button.setTitle(QStringLiteral("A"));
    button.layoutIfNeeded();
    const QRectF image = button.imageView()->frame();
    const QRectF title = button.titleLabel()->frame();
    EXPECT_EQ(image.right(), title.left());
    EXPECT_NEAR((image.left() + title.right()) / 2, 53, 0.5) << "centred as a group";

    button.setImageEdgeInsets(EdgeInsets{0, 0, 20, 0});
    button.layoutIfNeeded();
    EXPECT_EQ(button.imageView()->frame().y(), image.y() - 10) << "a bottom inset of 20 lifts it by half";
}
