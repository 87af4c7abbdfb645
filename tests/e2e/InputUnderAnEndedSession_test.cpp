#include "account/EditeProfileViewController.h"
#include "account/SexCell.h"
#include "app/AppDelegate.h"
#include "data/net/UserInfo.h"
#include "data/sync/SessionDraft.h"
#include "deals/AddPiaoJuController.h"
#include "deals/CameStoreViewController.h"
#include "deals/TDController.h"
#include "deals/verificationCodeCell.h"
#include "detail/AddCustomer.h"
#include "detail/AddOrEditTemplateViewController.h"
#include "detail/CustomerDetailOpeners.h"
#include "fakeserver/FakeSalesHistory.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/widgets/PhotoCell.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/AppSteps.h"
#include "support/Finger.h"
#include "support/RoadFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QPlainTextEdit>

#include <functional>

// What a salesperson typed on a screen that sends it under their session is not lost when the
// server ends that session (-200) as it is sent: the expiry alert signs them out, yet the screen
// shows it again once they sign in again, after a restart of the app too, never to a colleague
// who signs in between, and sent then it reaches the server once.

namespace {

const QString kVin = QStringLiteral("LXA3B45C7D1234567");
const QString kInvoiceCode = QStringLiteral("AB12CD34EF");

class InputUnderAnEndedSession : public RoadFixture {
protected:
    InputUnderAnEndedSession() : RoadFixture(FakeData::demo()) {}

    void SetUp() override {
        RoadFixture::SetUp();
        // The album holds one picture; there is no camera.
        ImagePicker::setSource(
            {[](ImagePicker::SourceType type) { return type == ImagePicker::SourceType::PhotoLibrary; },
             [](ImagePicker::SourceType, ImagePicker::Picked picked) {
                 QImage photo(640, 480, QImage::Format_RGB32);
                 photo.fill(QColor(40, 120, 200));
                 picked(photo);
             }});
    }

    void TearDown() override {
        ImagePicker::setSource({});
        RoadFixture::TearDown();
    }

    FakeUser colleague() {
        return server.withData([](FakeData& data) {
            return data.colleaguesOf(data.userByPhone(FakeData::kDemoPhone)->id).first();
        });
    }

    // The demo salesperson's first customer, as the page hands it to the profile form.
    CustomerDetailEntity ownCustomer() {
        return server.withData([](FakeData& data) {
            const qint64 me = data.userByPhone(FakeData::kDemoPhone)->id;
            CustomerDetailEntity customer;
            for (const FakeCustomer& entry : data.customers) {
                if (entry.salesId == me) {
                    customer.cid = entry.id;
                    customer.name = entry.name;
                    customer.phone = entry.phone;
                    break;
                }
            }
            return customer;
        });
    }

    // Pushes `screen` on the main stack, over the tabs, as the screens that open it do.
    template <typename Screen> Screen* show(Screen* screen) {
        app->allNav()->pushViewController(screen, false);
        EXPECT_TRUE(waitFor([this] { return !app->allNav()->isTransitioning(); }));
        window()->layoutIfNeeded();
        return screen;
    }

    void closeScreens() {
        app->allNav()->popToRootViewControllerAnimated(false);
        ASSERT_TRUE(waitFor([this] { return !app->allNav()->isTransitioning(); }));
    }

    // Taps the photo row and picks the album's picture.
    void pickPhoto(TableViewCell* photoRow) {
        Finger::tap(photoRow);
        ASSERT_TRUE(Ui::press(window(), QStringLiteral("从手机相册选择")));
        ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
    }

    // What the input method commits in one go, as a Chinese keyboard does.
    static void commit(TextView* view, const QString& text) {
        Finger::tap(view);
        view->editor()->moveCursor(QTextCursor::End);
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(view->editor(), &event);
    }

    // The files of input kept for the signed-in salesperson.
    static QStringList keptFiles() {
        return QDir(UserInfo::UserDirectory()).entryList({QStringLiteral("screenDraft*")}, QDir::Files);
    }
};

// One screen that sends typed input under the session: how it opens, what is typed and sent,
// whether it shows that input, and how many times the server holds it.
struct ScreenCase {
    const char* name;
    const char* endpoint;
    std::function<ViewController*()> open;
    std::function<void(ViewController*)> type;
    std::function<void(ViewController*)> send;
    std::function<bool(ViewController*)> showsTheInput;
    std::function<int(FakeData&)> serverCopies;
};

TEST_F(InputUnderAnEndedSession, TheScreenShowsItAgainToItsSalespersonAloneAndItReachesTheServerOnce) {
    const FakeUser next = colleague();
    const CustomerDetailEntity customer = ownCustomer();
    ASSERT_GT(customer.cid, 0);
    const QString qq = QStringLiteral("20240607");
    const QString wechat = QStringLiteral("lin_hai_88");
    const QString templateText = QStringLiteral("周末到店试驾送保养一次");
    const QString ownName = QStringLiteral("王晓东");

    const ScreenCase cases[] = {
        {"a customer's profile", "updateorinsertclientinfo",
         [&] { return show(CustomerDetailOpeners::profileForm(customer)); },
         [&](ViewController* screen) {
             auto* form = static_cast<AddCustomer*>(screen);
             Ui::typeInto(form->txfQQNumber(), qq);
             Ui::typeInto(form->txfWeChat(), wechat);
             Finger::tap(form->choiceButton(22));
         },
         [](ViewController* screen) {
             Finger::tap(static_cast<AddCustomer*>(screen)->rightButton()->customView());
         },
         [&](ViewController* screen) {
             auto* form = static_cast<AddCustomer*>(screen);
             return form->txfQQNumber()->text() == qq && form->txfWeChat()->text() == wechat &&
                    form->indexArray().value(1) == 2;
         },
         [&](FakeData& data) {
             const FakeCustomerProfile profile = data.profileOf(customer.cid);
             return int(profile.qq == qq && profile.wechat == wechat);
         }},
        {"a new SMS template", "AddTemplate", [&] { return show(CustomerDetailOpeners::templateEditor()); },
         [&](ViewController* screen) {
             commit(static_cast<AddOrEditTemplateViewController*>(screen)->TxfContent(), templateText);
         },
         [](ViewController* screen) {
             Finger::tap(static_cast<AddOrEditTemplateViewController*>(screen)->rightButton()->customView());
         },
         [&](ViewController* screen) {
             return static_cast<AddOrEditTemplateViewController*>(screen)->TxfContent()->text() ==
                    templateText;
         },
         [&](FakeData& data) {
             const QList<FakeTemplate> saved = data.templatesOf(data.userByPhone(FakeData::kDemoPhone)->id);
             return int(std::count_if(saved.cbegin(), saved.cend(), [&](const FakeTemplate& entry) {
                 return entry.content == templateText;
             }));
         }},
        {"a purchase code to check", "verifyclientcodecps",
         [&] { return show(CustomerDetailOpeners::purchaseCodeCheck()); },
         [](ViewController* screen) {
             Ui::typeInto(static_cast<TDController*>(screen)->cameStoreController()->vcell()->txfCode(),
                          FakeSalesHistory::kDemoPurchaseCode);
         },
         [](ViewController* screen) {
             Finger::tap(
                 static_cast<TDController*>(screen)->cameStoreController()->vcell()->btnVerification());
         },
         [](ViewController* screen) {
             return static_cast<TDController*>(screen)->cameStoreController()->vcell()->txfCode()->text() ==
                    FakeSalesHistory::kDemoPurchaseCode;
         },
         [](FakeData& data) {
             return int(std::count_if(
                 data.purchaseCodes.cbegin(), data.purchaseCodes.cend(), [](const FakePurchaseCode& code) {
                     return code.code == FakeSalesHistory::kDemoPurchaseCode && code.verified;
                 }));
         }},
        {"an invoice", "uploadbuycarinvoice", [&] { return show(new AddPiaoJuController); },
         [&](ViewController* screen) {
             auto* form = static_cast<AddPiaoJuController*>(screen);
             Ui::typeInto(form->chejiahaoTextField(), kVin);
             Ui::typeInto(form->gouchemaTextField(), kInvoiceCode);
             pickPhoto(form->photoCell());
         },
         [](ViewController* screen) { Finger::tap(static_cast<AddPiaoJuController*>(screen)->saveButton()); },
         [](ViewController* screen) {
             auto* form = static_cast<AddPiaoJuController*>(screen);
             return form->chejiahaoTextField()->text() == kVin &&
                    form->gouchemaTextField()->text() == kInvoiceCode &&
                    form->photo().size() == QSize(640, 480);
         },
         [](FakeData& data) {
             return int(std::count_if(data.invoices.cbegin(), data.invoices.cend(),
                                      [](const FakeInvoice& invoice) { return invoice.vin == kVin; }));
         }},
        {"the salesperson's own profile", "editdealersalesinfo",
         [&] { return show(new EditeProfileViewController); },
         [&](ViewController* screen) {
             auto* editor = static_cast<EditeProfileViewController*>(screen);
             Ui::clear(editor->nameTextField());
             Ui::typeInto(editor->nameTextField(), ownName);
             Finger::tap(editor->sexCell()->girlBtn());
             pickPhoto(editor->photoCell());
         },
         [](ViewController* screen) {
             Finger::tap(static_cast<EditeProfileViewController*>(screen)->rightButton()->customView());
         },
         [&](ViewController* screen) {
             auto* editor = static_cast<EditeProfileViewController*>(screen);
             return editor->nameTextField()->text() == ownName && !editor->sexCell()->isBoy() &&
                    editor->tmpUser().userPhotoImage.size() ==
                        QSize(EditeProfileViewController::kPhotoSide, EditeProfileViewController::kPhotoSide);
         },
         [&](FakeData& data) {
             const FakeUser* me = data.userByPhone(FakeData::kDemoPhone);
             return int(me->name == ownName && me->sex == 2 && !me->photoUrl.isEmpty());
         }},
    };

    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString endpoint = QString::fromLatin1(c.endpoint);
        const auto serverCopies = [&] {
            return server.withData([&](FakeData& data) { return c.serverCopies(data); });
        };
        server.clearReceivedRequests();

        ViewController* screen = c.open();
        c.type(screen);
        ASSERT_TRUE(c.showsTheInput(screen));
        server.setFault(endpoint, FakeFault::sessionExpired().only(1));
        c.send(screen);
        ASSERT_TRUE(waitUntilShows(SessionDraft::kKeptMessage)) << "the salesperson is told it was not sent";
        ASSERT_TRUE(waitUntilShows(QStringLiteral("登录已过期，请重新登录")));
        ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
        ASSERT_TRUE(waitFor([this] { return AppSteps::signInScreenShows(*app) && !UserInfo::isLogin(); }));
        EXPECT_EQ(serverCopies(), 0);
        // The app is closed and started again on the sign-in screen.
        ASSERT_NO_FATAL_FAILURE(quit());
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_TRUE(waitFor([this] { return AppSteps::signInScreenShows(*app); }));

        ASSERT_NO_FATAL_FAILURE(signIn(next.phone));
        screen = c.open();
        EXPECT_FALSE(c.showsTheInput(screen)) << "a colleague never sees it";
        ASSERT_NO_FATAL_FAILURE(closeScreens());
        ASSERT_NO_FATAL_FAILURE(signOut());

        ASSERT_NO_FATAL_FAILURE(signIn(FakeData::kDemoPhone));
        screen = c.open();
        EXPECT_TRUE(c.showsTheInput(screen)) << "the screen shows it as it was left";
        saveScreen(QStringLiteral("e2e_kept_input_%1").arg(endpoint));
        c.send(screen);
        ASSERT_TRUE(waitFor([&] { return serverCopies() == 1 && apiQuiet(); }));
        EXPECT_EQ(server.receivedRequests(endpoint).size(), 2) << "the refused send and the one accepted";
        EXPECT_TRUE(waitFor([] { return keptFiles().isEmpty(); }))
            << "nothing stays kept once the server holds it";
        ASSERT_NO_FATAL_FAILURE(closeScreens());
    }
}

} // namespace
