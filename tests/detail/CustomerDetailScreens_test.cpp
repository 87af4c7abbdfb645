/*
 * Brings the fixture's page into one state after another and saves a picture of the whole window
 * for each. Within a test the earlier page or menu is taken away first, so that it doesn't appear
 * in the next picture.
 */
#include "detail/CustomerDetailFixture.h"
#include "detail/CustomerDetailHeaderView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Popover.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"

#include <QImage>

// Pictures of the detail page as the salesperson sees it in the app's window: loaded, with
// either header, both "more" menus and the first-use guide.

namespace {

class DetailScreens : public CustomerDetailFixture {
protected:
    // Settling comes first, while the fixture's window and server are still there for work that is
    // under way.
    void TearDown() override {
        settle();
        CustomerDetailFixture::TearDown();
    }

    void save(const QString& name) {
        // Lays out changes made just before the call, which the picture would otherwise miss.
        window.layoutIfNeeded();
        const QString path = ScreenShots::save(&window, name);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        // The picture is read back from its file, so an unreadable one has an empty size and fails
        // here as well.
        EXPECT_EQ(QImage(path).size(), QSize(640, 1136)) << name.toStdString();
    }
};

TEST_F(DetailScreens, TheLoadedPageWithEitherHeader) {
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    EXPECT_FALSE(page->headerView()->isTwoLine());
    save(QStringLiteral("customer_detail"));
    stack->popToRootViewControllerAnimated(false);

    // Changed after the first picture, so it is the next page's load that brings the alias and the
    // second header line.
    server.withData([](FakeData& data) {
        data.profiles[kCustomer].alias = QStringLiteral("朝阳星驰老客户");
        data.profiles[kCustomer].mobileLocation = QStringLiteral("北京 朝阳");
    });
    CustomerDetail* aliased = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    EXPECT_TRUE(aliased->headerView()->isTwoLine());
    save(QStringLiteral("customer_detail_two_line_header"));
}

TEST_F(DetailScreens, BothMoreMenus) {
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    Finger::tap(page->moreBtn());
    save(QStringLiteral("customer_detail_more_menu"));
    page->popover()->dismiss(false);
    markPending();
    Finger::tap(page->moreBtn());
    save(QStringLiteral("customer_detail_more_menu_pending"));
}

TEST_F(DetailScreens, TheFirstUseGuide) {
    UserDefaultOperation::setIsFirstLoad(true);
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    ASSERT_NE(page->guidePageBtn(), nullptr);
    save(QStringLiteral("customer_detail_guide"));
}

} // namespace
