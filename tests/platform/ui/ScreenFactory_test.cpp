#include "platform/ui/ScreenFactory.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

namespace {

class Awakened : public View {
public:
    int awakenings = 0;
    void awakeFromNib() override { ++awakenings; }
};

class AwakenedScreen : public ViewController {
public:
    bool awake = false;
    void awakeFromNib() override { awake = true; }
};

} // namespace

TEST(ScreenFactory, MakesRegisteredScreensAndViewsAndWakesThem) {
    ScreenFactory::registerViewController(QStringLiteral("Login"), QStringLiteral("LoginViewController"),
                                          [] { return new AwakenedScreen; });
    std::unique_ptr<ViewController> screen(
        ScreenFactory::instantiateViewController(QStringLiteral("Login"), QStringLiteral("LoginViewController")));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(static_cast<AwakenedScreen*>(screen.get())->awake);

    ScreenFactory::registerNib(QStringLiteral("CardView"), [] {
        auto* root = new Awakened;
        root->addSubview(new Awakened);
        return root;
    });
    std::unique_ptr<View> card(ScreenFactory::loadNib(QStringLiteral("CardView")));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(static_cast<Awakened*>(card.get())->awakenings, 1);
    EXPECT_EQ(static_cast<Awakened*>(card->subviews().first())->awakenings, 1) << "every view of the tree wakes";

    EXPECT_EQ(ScreenFactory::instantiateViewController(QStringLiteral("Login"), QStringLiteral("Nothing")), nullptr);
    EXPECT_EQ(ScreenFactory::loadNib(QStringLiteral("Nothing")), nullptr);
}
