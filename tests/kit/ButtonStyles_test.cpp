/*
 * Checks the functions that give buttons their look, partly by reading pixels from the shown
 * window and partly by asking the button for its title, pictures and insets. The fixture shows a
 * window and places buttons in it, since colours can only be read from something on show. Styles
 * are applied to a button that already exists, while the makers of bar buttons return a new one
 * that the test owns.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "kit/style/Bootstrap.h"
#include "kit/style/PriceButtonStyle.h"
#include "kit/style/Style.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

namespace {

class ButtonStylesTest : public testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }

    // The button has to be in the window before its colours are read or a finger can press it.
    Button* place(const QRectF& frame) {
        auto* button = new Button(frame);
        window.addSubview(button);
        return button;
    }

    // The colour a button shows near its top-left corner, clear of border and title.
    QColor groundOf(Button* button) {
        // Colours are read in window coordinates, so the button's corner is converted first.
        return TestPictures::colorAt(&window, button->convertRect(button->bounds(), nullptr).topLeft() + QPointF(8, 8));
    }

    Window window;
};

} // namespace

TEST_F(ButtonStylesTest, FlatLooksShowTheirColoursAtRestAndWhilePressed) {
    struct Case {
        const char* name;
        // Lets the table mix functions of different classes, each of which styles the button it is
        // given.
        std::function<void(Button&)> style;
        QColor resting;
        QColor pressed;
    };
    const QList<Case> cases = {
        {"defaultStyle", Bootstrap::defaultStyle, Qt::white, QColor(242, 242, 242)},
        {"lightGrayStyle", Bootstrap::lightGrayStyle, QColor(189, 189, 189), QColor(242, 242, 242)},
        {"signBlueStyle", Bootstrap::signBlueStyle, QColor(70, 182, 62), QColor(165, 212, 173)},
        {"goConstrastButtonStyle", Bootstrap::goConstrastButtonStyle, QColor(70, 182, 62), QColor(70, 182, 62)},
        {"whiteBuleBorderStyle", Style::whiteBuleBorderStyle, Qt::white, QColor(0, 122, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button* button = place(QRectF(20, 100, 200, 40));
        button->setTitle(QStringLiteral("保存"));
        c.style(*button);
        EXPECT_EQ(groundOf(button), c.resting);
        const QPointF centre = button->convertRect(button->bounds(), nullptr).center();
        // Presses the centre while the colour is read at the corner, so the title does not get
        // into the sample. The colour after the release shows that the pressed look does not
        // stick.
        Finger::press(&window, centre);
        EXPECT_EQ(groundOf(button), c.pressed);
        Finger::release(&window, centre);
        EXPECT_EQ(groundOf(button), c.resting);
        // The next case uses the same place in the window, so this button has to go first.
        delete button;
    }
    // This style looks the same at rest and pressed, so its disabled state is checked separately.
    Button* disabled = place(QRectF(20, 100, 200, 40));
    Bootstrap::goConstrastButtonStyle(*disabled);
    disabled->setEnabled(false);
    EXPECT_EQ(groundOf(disabled), QColor(189, 189, 189));
}

TEST_F(ButtonStylesTest, PriceButtonsStretchTheirPicturesAndKeepAbsentStatesAlone) {
    Button* button = place(QRectF(20, 100, 140, 40));
    PriceButtonStyle::initBorderTelBtnStyleIs24(*button, true, true);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("400电话"));
    const QRectF onWindow = button->convertRect(button->bounds(), nullptr);
    // 60 points right of the centre of a button 140 wide is 10 points inside its right edge, clear
    // of the title.
    EXPECT_EQ(TestPictures::colorAt(&window, onWindow.center() + QPointF(60, 0)), QColor(Qt::white));
    EXPECT_EQ(TestPictures::colorAt(&window, QPointF(onWindow.left(), onWindow.center().y())),
              QColor(189, 189, 189))
        << "the border keeps its width along a stretched edge";

    Button* filled = place(QRectF(20, 200, 140, 40));
    PriceButtonStyle::initBgIMBtnStyle(*filled);
    // The order matters: the first style brings a disabled picture, and the second has none and
    // must not remove it, though it does replace the title.
    PriceButtonStyle::initBgOrderBtnStyle(*filled);
    EXPECT_EQ(filled->currentTitle(), QStringLiteral("询问底价"));
    EXPECT_FALSE(filled->backgroundImageForState(Control::Disabled).isNull())
        << "a look without a disabled picture leaves the earlier one";
    EXPECT_EQ(filled->titleLabel()->font().pointSizeF(), Font::fontWithName("HelveticaNeue-Light", 13).pointSizeF());
}

TEST_F(ButtonStylesTest, BarButtonsFromTextWidenForLongTextsOnly) {
    EXPECT_EQ(Style::buttonWithText(QString()), nullptr);

    std::unique_ptr<Button> back(Style::buttonWithText(QStringLiteral("返回")));
    EXPECT_EQ(back->frame(), QRectF(0, 0, 50, 30));
    EXPECT_FALSE(back->imageForState(Control::Normal).isNull());
    EXPECT_FALSE(back->imageForState(Control::Highlighted).isNull());

    std::unique_ptr<Button> done(Style::buttonWithText(QStringLiteral("完成")));
    EXPECT_EQ(done->frame(), QRectF(0, 0, 50, 30));
    EXPECT_TRUE(done->imageForState(Control::Normal).isNull());

    const QString longText = QStringLiteral("保存并继续");
    std::unique_ptr<Button> wide(Style::buttonWithText(longText));
    const QSizeF text = Font::lineSize(Font::systemFontOfSize(16), longText);
    // Long texts get their measured width plus 15, and the height of the line replaces the usual
    // 30.
    EXPECT_EQ(wide->frame(), QRectF(0, 0, text.width() + 15, text.height()));
}

TEST_F(ButtonStylesTest, AnImageBesideItsTitleKeepsTheAskedSpace) {
    const Image star = Image::named(QStringLiteral("ishoucang"));
    QList<double> imageLeft;
    for (const double space : {0.0, 6.0}) {
        Button* button = place(QRectF(20, 20, 160, 40));
        Bootstrap::setImage(*button, star, QStringLiteral("收藏"), Font::systemFontOfSize(15), Control::Normal, space);
        EXPECT_EQ(button->currentTitle(), QStringLiteral("收藏"));
        // The title gives way on its right by exactly the width of the picture, whatever space was
        // asked for.
        EXPECT_EQ(button->titleEdgeInsets().right, star.size().width());
        imageLeft.append(button->imageEdgeInsets().left);
    }
    EXPECT_GT(imageLeft.at(0), 0);
    // Comparing the two runs leaves out the part that depends on font and picture: 6 points of
    // space must move the left inset by 6.
    EXPECT_EQ(imageLeft.at(1) - imageLeft.at(0), 6);
}
