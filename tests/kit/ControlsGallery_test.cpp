/*
 * Puts segmented bars, round heads and styled buttons into one window and saves a picture of it.
 * The server must know the photo before a head asks for it, and the picture is taken after that
 * head shows the photo. The look itself is not compared: the test fails if the photo does not
 * arrive or if saving returns an empty path.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "kit/style/Bootstrap.h"
#include "kit/widgets/CircleHeadView.h"
#include "kit/widgets/KQSegmentedButton.h"
#include "kit/style/PriceButtonStyle.h"
#include "kit/style/Style.h"
#include "support/FakeServerFixture.h"
#include "support/ScreenShots.h"
#include "support/TestPictures.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

class ControlsGallery : public FakeServerFixture {};

// The style runs after the title is set, so whatever a style sets itself has the last word. The
// parameter is a plain function pointer, so a lambda passed here must capture nothing.
Button* styled(View* parent, const QRectF& frame, const QString& title, void (*style)(Button&)) {
    auto* button = new Button(frame);
    button->setTitle(title);
    style(*button);
    parent->addSubview(button);
    return button;
}

} // namespace

TEST_F(ControlsGallery, SegmentedBarHeadsAndStyledButtonsTogether) {
    const QColor photo(90, 140, 200);
    server.addFile("/heads/photo.png", TestPictures::png(photo), "image/png");
    Window window;
    window.makeKeyAndVisible();

    auto* payment = new KQSegmentedButton(QRectF(10, 40, 300, 32));
    window.addSubview(payment);
    // The selected index refers to these titles, so they are set first.
    payment->titles({QStringLiteral("全款"), QStringLiteral("贷款")}, [](qint64) {});
    payment->setSelectedIndex(0);
    auto* insurance = new KQSegmentedButton(QRectF(10, 84, 300, 32));
    window.addSubview(insurance);
    insurance->titles({QStringLiteral("基本"), QStringLiteral("经济"), QStringLiteral("全面"), QStringLiteral("自定义")},
                      [](qint64) {});
    insurance->setSelectedIndex(2);

    CircleHeadView* heads[3];
    for (int index = 0; index < 3; ++index) {
        // The left edges fall at 30, 130 and 230. The index doubles as the sex, so the row covers
        // the values 0, 1 and 2.
        heads[index] = new CircleHeadView(QRectF(30 + index * 100, 134, 60, 60));
        heads[index]->setSex(index);
        window.addSubview(heads[index]);
    }
    heads[2]->setHeadImageUrl(server.baseUrl() + "/heads/photo.png");
    // Without this wait the saved picture could be taken before the photo has arrived.
    ASSERT_TRUE(waitFor([&] { return TestPictures::colorAt(heads[2], QPointF(30, 30)) == photo; }));

    styled(&window, QRectF(10, 214, 145, 40), QStringLiteral("默认"), Bootstrap::defaultStyle);
    styled(&window, QRectF(165, 214, 145, 40), QStringLiteral("浅灰"), Bootstrap::lightGrayStyle);
    styled(&window, QRectF(10, 264, 145, 40), QStringLiteral("签到"), Bootstrap::signBlueStyle);
    styled(&window, QRectF(165, 264, 145, 40), QStringLiteral("对比"), Bootstrap::goConstrastButtonStyle);
    styled(&window, QRectF(10, 314, 145, 40), QStringLiteral("白底蓝框"), Style::whiteBuleBorderStyle);
    // This style takes two flags besides the button, so a lambda fixes them to fit the one
    // argument that styled passes.
    styled(&window, QRectF(165, 314, 145, 40), QString(), [](Button& button) {
        PriceButtonStyle::initBorderTelBtnStyleIs24(button, true, false);
    });
    styled(&window, QRectF(10, 364, 145, 40), QString(), PriceButtonStyle::initBorderIMBtnStyle);
    styled(&window, QRectF(165, 364, 145, 40), QString(), PriceButtonStyle::initBorderOrderBtnStyle);
    styled(&window, QRectF(10, 414, 145, 40), QString(), [](Button& button) {
        PriceButtonStyle::initBgTelBtnStyleIs24(button, false, true);
    });
    styled(&window, QRectF(165, 414, 145, 40), QString(), PriceButtonStyle::initBgIMBtnStyle);
    styled(&window, QRectF(10, 464, 145, 40), QString(), PriceButtonStyle::initBgOrderBtnStyle);
    auto* bar = new View(QRectF(165, 464, 145, 40));
    bar->setBackgroundColor(QColor(61, 74, 97));
    window.addSubview(bar);
    // buttonWithText makes the button itself, so it cannot go through styled. Its frame counts
    // from the bar's corner, which puts it at (185, 469) in the window.
    Button* back = Style::buttonWithText(QStringLiteral("返回"));
    back->setFrame(QRectF(20, 5, 50, 30));
    bar->addSubview(back);

    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("controls_gallery")).isEmpty());
}
