/*
 * Checks how a round head picture view chooses what to show, loads pictures by address and works
 * out its circle. The view is compared by its colour at single points, so the fake server offers
 * pictures made from one colour, red or blue. A load ends later than the call that starts it,
 * which is why the loading tests go through waitFor before they compare. Tests that need no server
 * use plain TEST instead of the fixture.
 */
#include "platform/ui/Image.h"
#include "kit/widgets/CircleHeadView.h"
#include "support/FakeServerFixture.h"
#include "support/TestPictures.h"
#include "support/WaitFor.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QColor kRed(220, 30, 30);
const QColor kBlue(30, 60, 220);

class CircleHeadViewTest : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        server.addFile("/heads/red.png", TestPictures::png(kRed), "image/png");
        server.addFile("/heads/blue.png", TestPictures::png(kBlue), "image/png");
    }

    QString url(const QString& name) const { return server.baseUrl() + "/heads/" + name + ".png"; }

    // The point (30, 30) is the centre of a 60 by 60 view, the size all the loading tests use.
    static QColor centreOf(CircleHeadView& view) { return TestPictures::colorAt(&view, QPointF(30, 30)); }
    static bool shows(CircleHeadView& view, const QColor& color) { return centreOf(view) == color; }
};

// The colour a picture of the app shows at a point, drawn the way the head view draws it.
QColor namedPictureAt(const QString& name, const QPointF& point) {
    QImage canvas(60, 60, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so transparent parts of the picture need a known colour
    // beneath them.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    Image::named(name).draw(painter, QRectF(0, 0, 60, 60));
    painter.end();
    return canvas.pixelColor(point.toPoint());
}

} // namespace

TEST(CircleHeadView, ShowsTheDefaultPictureOfTheSexInsideALightRing) {
    const QPointF inPicture(30, 6);
    const QColor man = namedPictureAt(QStringLiteral("ManHeadx"), inPicture);
    const QColor woman = namedPictureAt(QStringLiteral("WanHeadx"), inPicture);
    // If both pictures had the same colour at this point, the loop could not tell a right choice
    // from a wrong one.
    ASSERT_NE(man, woman);
    for (const auto& [sex, expected] : {std::pair{0, man}, std::pair{2, man}, std::pair{1, woman}}) {
        SCOPED_TRACE(sex);
        CircleHeadView view(QRectF(0, 0, 60, 60));
        view.setSex(sex);
        EXPECT_EQ(TestPictures::colorAt(&view, inPicture), expected);
    }
    // No sex is set here, so the centre stays white.
    CircleHeadView blank(QRectF(0, 0, 60, 60));
    EXPECT_EQ(TestPictures::colorAt(&blank, QPointF(30, 1)), QColor(243, 243, 243)) << "the ring";
    EXPECT_EQ(TestPictures::colorAt(&blank, QPointF(30, 30)), QColor(Qt::white));
}

TEST_F(CircleHeadViewTest, LoadsThePictureOfAnAddressAndKeepsItForAnEmptyOne) {
    CircleHeadView view(QRectF(0, 0, 60, 60));
    view.setSex(1);
    view.setHeadImageUrl(url("red"));
    ASSERT_TRUE(waitFor([&] { return shows(view, kRed); }));
    EXPECT_EQ(TestPictures::colorAt(&view, QPointF(30, 4)), QColor(Qt::white))
        << "the loaded picture is cut 10 points inside its edge";

    view.setHeadImageUrl(QString());
    EXPECT_TRUE(shows(view, kRed));
    // A count of one shows that the empty address started no second download.
    EXPECT_EQ(server.receivedRequests("/heads/red.png").size(), 1);
}

TEST_F(CircleHeadViewTest, OnlyAddressesOverHttpAreFetched) {
    CircleHeadView view(QRectF(0, 0, 60, 60));
    view.setSex(0);
    view.setHeadImageUrl("file:///etc/hostname");
    ASSERT_TRUE(waitFor([&] { return view.headImage().isNull(); }))
        << "a download that ends without a picture leaves none";
    EXPECT_TRUE(server.receivedRequests().isEmpty());
}

TEST_F(CircleHeadViewTest, ANewAddressDropsOnlyThisViewsLoadAndItsLatePicture) {
    // The hold is set before the first request, so blue stays unanswered until releaseHeld while
    // red can load.
    server.setFault("/heads/blue.png", FakeFault::hold());
    CircleHeadView view(QRectF(0, 0, 60, 60));
    CircleHeadView other(QRectF(0, 0, 60, 60));
    other.setHeadImageUrl(url("blue"));
    view.setHeadImageUrl(url("blue"));
    view.setHeadImageUrl(url("red"));

    // The other view's slow load goes on, and its picture never lands on `view`.
    ASSERT_TRUE(waitFor([&] { return shows(view, kRed) && server.heldCount("/heads/blue.png") == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return shows(other, kBlue); }));
    // By now blue has arrived for the other view, so red here means the late picture was dropped
    // and is not merely still on its way.
    EXPECT_TRUE(shows(view, kRed));
    EXPECT_EQ(server.receivedRequests("/heads/blue.png").size(), 1) << "one download for both views";
}

TEST(CircleHeadView, TheCircleFollowsTheShorterSide) {
    struct Case {
        QRectF rect;
        QPointF center;
        double radius;
        QRectF circle;
    };
    // The radius is half the shorter side but not below 0, and the circle is a square of twice the
    // radius at the origin, wherever the view lies. For (10, 20, 40, 90) the centre is (10 + 20,
    // 20 + 45) = (30, 65) and the radius 40 / 2 = 20. A width of -10 still gives a centre at x =
    // -5, but radius 0.
    const Case cases[] = {
        {{0, 0, 60, 60}, {30, 30}, 30, {0, 0, 60, 60}},
        {{0, 0, 80, 50}, {40, 25}, 25, {0, 0, 50, 50}},
        {{10, 20, 40, 90}, {30, 65}, 20, {0, 0, 40, 40}},
        {{0, 0, 0, 0}, {0, 0}, 0, {0, 0, 0, 0}},
        {{0, 0, -10, 30}, {-5, 15}, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CircleHeadView::getCenterPoint(c.rect), c.center) << c.rect.width() << "x" << c.rect.height();
        EXPECT_EQ(CircleHeadView::getRadius(c.rect), c.radius) << c.rect.width() << "x" << c.rect.height();
        EXPECT_EQ(CircleHeadView::getCircleRect(c.rect), c.circle) << c.rect.width() << "x" << c.rect.height();
    }
}
