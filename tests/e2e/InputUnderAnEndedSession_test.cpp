/*
 * Runs the same story over several screens by describing each as a ScreenCase, a set of functions
 * that open it, type into it, send it and look at the result. The tests loop over these cases and
 * differ in how the session ends: the send is refused, the send is still held at the server,
 * another request is refused, or the salesperson signs out. After that they sign in again, usually
 * with a colleague in between, and ask the case what its screen shows and what the server holds.
 * The last two tests cover when kept input is dropped. Screens are opened anew after every
 * sign-in, so no screen pointer is carried over.
 */
#include "account/EditeProfileViewController.h"
#include "account/SexCell.h"
#include "app/AppDelegate.h"
#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestClient.h"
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
#include "data/net/RKSHttpRequestSettings.h"
#include "deals/KuaiSuJiLuController.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/widgets/PhotoCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/AppSteps.h"
#include "support/Finger.h"
#include "support/RoadFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QPlainTextEdit>

#include <functional>
#include <vector>

// What a salesperson typed on a screen that sends it under their session is not lost when the
// server ends that session (-200), whether the send meets it, another request does while they
// type, or the alert is answered before the send's answer comes: the expiry alert signs them out,
// they are told once it is answered, and the screen shows it again once they sign in again, after
// a restart of the app too, never to a colleague who signs in between; sent then it reaches the
// server once.

namespace {

const QString kVin = QStringLiteral("LXA3B45C7D1234567");
const QString kInvoiceCode = QStringLiteral("AB12CD34EF");

// One screen that sends typed input under the session: how it opens, what is typed and sent,
// whether it shows that input (or any of it), and how many times the server holds it.
struct ScreenCase {
    // Used as the trace label, so a failure inside the loop names its screen.
    const char* name;
    // The request the screen's send makes. Faults are set on it and received requests are counted
    // by it, and it is also part of the saved pictures' names.
    const char* endpoint;
    std::function<ViewController*()> open;
    std::function<void(ViewController*)> type;
    std::function<void(ViewController*)> send;
    // True when the input is back as it was left; used for the salesperson who typed it.
    std::function<bool(ViewController*)> showsTheInput;
    // True when even a part is visible; used for the colleague. Negating showsTheInput would not
    // do: a profile showing the QQ number without the WeChat name fails that check, yet part of
    // the input would be on screen.
    std::function<bool(ViewController*)> showsAnyOfIt;
    // Runs on the server's own data, so it tells what was stored, whatever the app's messages say.
    std::function<int(FakeData&)> serverCopies;
};

const QString kQQ = QStringLiteral("20240607");
const QString kWeChat = QStringLiteral("lin_hai_88");
const QString kTemplateText = QStringLiteral("周末到店试驾送保养一次");
const QString kOwnName = QStringLiteral("王晓东");
const QString kBuyerPhone = QStringLiteral("13911112222");

// The purchase-code check of the screen that holds one: pushed from a page, or the quick-record
// tab's.
CameStoreViewController* checkOf(ViewController* screen) {
    // Tries the pushed page first, then the quick-record tab's screen. Any other controller gives
    // null, and callers use the result without a check, so only these two kinds may be passed in.
    if (auto* pushed = qobject_cast<TDController*>(screen)) {
        return pushed->cameStoreController();
    }
    auto* tab = qobject_cast<KuaiSuJiLuController*>(screen);
    return tab ? tab->cameStoreController() : nullptr;
}


class InputUnderAnEndedSession : public RoadFixture {
protected:
    InputUnderAnEndedSession() : RoadFixture(FakeData::demo()) {}

    void SetUp() override {
        RoadFixture::SetUp();
        // The album holds one picture; there is no camera.
        ImagePicker::setSource(
            {[](ImagePicker::SourceType type) { return type == ImagePicker::SourceType::PhotoLibrary; },
             [](ImagePicker::SourceType, ImagePicker::Picked picked) {
                 // The size matters: the invoice case recognises its photo by 640 x 480 when the
                 // form is shown again.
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
            // Stays as constructed when the demo salesperson has no customer; screenCases checks
            // the id for that.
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
        // The push is not animated, but the stack is still asked whether it has settled, and the
        // layout after it gives the rows their places before a test taps them.
        EXPECT_TRUE(waitFor([this] { return !app->allNav()->isTransitioning(); }));
        window()->layoutIfNeeded();
        return screen;
    }

    void closeScreens() {
        // Pops straight to the root without pressing any screen's Back button, which matters
        // because Back ends what was kept.
        app->allNav()->popToRootViewControllerAnimated(false);
        ASSERT_TRUE(waitFor([this] { return !app->allNav()->isTransitioning(); }));
    }

    // `next` signs in and finds none of `c`'s input, its screen saved as `shot` when given; then
    // the demo salesperson signs in again.
    void colleagueSeesNoneOf(const ScreenCase& c, const FakeUser& next, const QString& shot = QString()) {
        ASSERT_NO_FATAL_FAILURE(signIn(next.phone));
        // The screen is opened afresh in the colleague's session, and the weaker check is used, so
        // one leftover field is enough to fail.
        EXPECT_FALSE(c.showsAnyOfIt(c.open())) << "a colleague never sees it";
        if (!shot.isEmpty()) {
            saveScreen(shot);
        }
        // The screens are closed before the sign-out, so the colleague's screen is not left open
        // into the next session.
        ASSERT_NO_FATAL_FAILURE(closeScreens());
        ASSERT_NO_FATAL_FAILURE(signOut());
        ASSERT_NO_FATAL_FAILURE(signIn(FakeData::kDemoPhone));
    }

    // Taps the photo row and picks the album's picture.
    void pickPhoto(TableViewCell* photoRow) {
        Finger::tap(photoRow);
        ASSERT_TRUE(Ui::press(window(), QStringLiteral("从手机相册选择")));
        // Waits until the photo menu is gone; a tap made while it is still up would land on it and
        // not on the screen.
        ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
    }

    // What the input method commits in one go, as a Chinese keyboard does.
    static void commit(TextView* view, const QString& text) {
        // The tap gives the view its focus, and the cursor is put at the end so the text is added
        // after what is there. The text arrives as one input method event, with no key presses,
        // and sendEvent returns only after the editor has handled it.
        Finger::tap(view);
        view->editor()->moveCursor(QTextCursor::End);
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(view->editor(), &event);
    }

    // The files of input kept for the signed-in salesperson.
    static QStringList keptFiles() {
        // The directory follows the session, so this must be asked while the salesperson whose
        // files are meant is signed in.
        return QDir(UserInfo::UserDirectory()).entryList({QStringLiteral("screenDraft*")}, QDir::Files);
    }

    // The message of an earlier case has ended.
    bool noMessageShows() const {
        // Needed at the start of each round of a loop: answerTheAlert expects no such message
        // before the alert is answered, and one left from the round before would fail that.
        return waitFor([this] { return !Ui::shows(window(), SessionDraft::kKeptMessage); });
    }

    // Another request than the screen's meets the end of the session: the server no longer
    // knows the salesperson's token, and the expiry alert comes up.
    void anotherRequestMeetsTheEnd() {
        // Clearing the token makes the server refuse the session itself, where a fault on an
        // endpoint would touch only that one request. The screen's own endpoint stays without a
        // fault.
        server.withData([](FakeData& data) { data.userByPhone(FakeData::kDemoPhone)->token.clear(); });
        RKSHttpRequestSettings::getSystemNoticeWithSid(UserInfo::signedInUserId(), -1, {}, {});
        ASSERT_TRUE(waitUntilShows(kExpired));
    }

    // Answers the expiry alert; the sign-in screen comes up and says the input was kept.
    void answerTheAlert(const QString& shot = QString()) {
        EXPECT_FALSE(Ui::shows(window(), SessionDraft::kKeptMessage)) << "nothing is said behind the alert";
        // The order of the checks is the point: no message before the button, then the sign-in
        // screen, then the message.
        ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
        ASSERT_TRUE(waitFor([this] { return AppSteps::signInScreenShows(*app); }));
        ASSERT_TRUE(waitUntilShows(SessionDraft::kKeptMessage)) << "the salesperson is told, once the alert is answered";
        if (!shot.isEmpty()) {
            saveScreen(shot);
        }
    }

    std::vector<ScreenCase> screenCases();

    static inline const QString kExpired = QStringLiteral("登录已过期，请重新登录");
};

// The five screens, each opened on the main stack.
std::vector<ScreenCase> InputUnderAnEndedSession::screenCases() {
    // Copied into the functions that need it, so they do not depend on this local. Several of them
    // also hold the fixture, so the cases are usable only while the test runs.
    const CustomerDetailEntity customer = ownCustomer();
    EXPECT_GT(customer.cid, 0);
    return {
        {"a customer's profile", "updateorinsertclientinfo",
         [this, customer] { return show(CustomerDetailOpeners::profileForm(customer)); },
         [](ViewController* screen) {
             auto* form = static_cast<AddCustomer*>(screen);
             Ui::typeInto(form->txfQQNumber(), kQQ);
             Ui::typeInto(form->txfWeChat(), kWeChat);
             // This button is the one the form reports as 2 at position 1 of its index array,
             // which is what showsTheInput looks for below.
             Finger::tap(form->choiceButton(22));
         },
         [](ViewController* screen) {
             Finger::tap(static_cast<AddCustomer*>(screen)->rightButton()->customView());
         },
         [](ViewController* screen) {
             auto* form = static_cast<AddCustomer*>(screen);
             return form->txfQQNumber()->text() == kQQ && form->txfWeChat()->text() == kWeChat &&
                    form->indexArray().value(1) == 2;
         },
         [](ViewController* screen) {
             auto* form = static_cast<AddCustomer*>(screen);
             // The tapped choice is left out here: the two typed texts are enough to recognise the
             // input.
             return form->txfQQNumber()->text() == kQQ || form->txfWeChat()->text() == kWeChat;
         },
         [customer](FakeData& data) {
             const FakeCustomerProfile profile = data.profileOf(customer.cid);
             // Gives 0 or 1, since a customer has one profile. A second send would not show here,
             // which is why the first test also counts the requests.
             return int(profile.qq == kQQ && profile.wechat == kWeChat);
         }},
        {"a new SMS template", "AddTemplate", [this] { return show(CustomerDetailOpeners::templateEditor()); },
         [](ViewController* screen) {
             // Committed through the input method, so this case covers text that never passes
             // through key presses.
             commit(static_cast<AddOrEditTemplateViewController*>(screen)->TxfContent(), kTemplateText);
         },
         [](ViewController* screen) {
             Finger::tap(static_cast<AddOrEditTemplateViewController*>(screen)->rightButton()->customView());
         },
         [](ViewController* screen) {
             return static_cast<AddOrEditTemplateViewController*>(screen)->TxfContent()->text() == kTemplateText;
         },
         [](ViewController* screen) {
             // A new template starts empty, so any text at all counts as a leftover.
             return !static_cast<AddOrEditTemplateViewController*>(screen)->TxfContent()->text().isEmpty();
         },
         [](FakeData& data) {
             const QList<FakeTemplate> saved = data.templatesOf(data.userByPhone(FakeData::kDemoPhone)->id);
             return int(std::count_if(saved.cbegin(), saved.cend(), [&](const FakeTemplate& entry) {
                 return entry.content == kTemplateText;
             }));
         }},
        {"a purchase code to check", "verifyclientcodecps",
         [this] { return show(CustomerDetailOpeners::purchaseCodeCheck()); },
         [](ViewController* screen) {
             // The quick-record tab's form may still show what was typed on it before.
             Ui::clear(checkOf(screen)->vcell()->txfCode());
             Ui::clear(checkOf(screen)->qcell()->txfPhoneNum());
             Ui::typeInto(checkOf(screen)->vcell()->txfCode(), FakeSalesHistory::kDemoPurchaseCode);
             Ui::typeInto(checkOf(screen)->qcell()->txfPhoneNum(), kBuyerPhone);
         },
         [](ViewController* screen) { Finger::tap(checkOf(screen)->vcell()->btnVerification()); },
         [](ViewController* screen) {
             // Only the code is compared here, while the phone number is covered by the check for
             // any leftover that follows.
             return checkOf(screen)->vcell()->txfCode()->text() == FakeSalesHistory::kDemoPurchaseCode;
         },
         [](ViewController* screen) {
             return !checkOf(screen)->vcell()->txfCode()->text().isEmpty() ||
                    !checkOf(screen)->qcell()->txfPhoneNum()->text().isEmpty();
         },
         [](FakeData& data) {
             return int(std::count_if(
                 data.purchaseCodes.cbegin(), data.purchaseCodes.cend(), [](const FakePurchaseCode& code) {
                     // The code must also be marked as verified, so one that merely exists in the
                     // server's data counts as 0 until a check has gone through.
                     return code.code == FakeSalesHistory::kDemoPurchaseCode && code.verified;
                 }));
         }},
        {"an invoice", "uploadbuycarinvoice", [this] { return show(new AddPiaoJuController); },
         [this](ViewController* screen) {
             auto* form = static_cast<AddPiaoJuController*>(screen);
             Ui::typeInto(form->chejiahaoTextField(), kVin);
             Ui::typeInto(form->gouchemaTextField(), kInvoiceCode);
             pickPhoto(form->photoCell());
         },
         [](ViewController* screen) { Finger::tap(static_cast<AddPiaoJuController*>(screen)->saveButton()); },
         [](ViewController* screen) {
             auto* form = static_cast<AddPiaoJuController*>(screen);
             // The photo has to come back as well as the two texts, and is recognised by the size
             // the fixture's album gives.
             return form->chejiahaoTextField()->text() == kVin &&
                    form->gouchemaTextField()->text() == kInvoiceCode && form->photo().size() == QSize(640, 480);
         },
         [](ViewController* screen) {
             auto* form = static_cast<AddPiaoJuController*>(screen);
             return !form->chejiahaoTextField()->text().isEmpty() || !form->gouchemaTextField()->text().isEmpty() ||
                    !form->photo().isNull();
         },
         [](FakeData& data) {
             return int(std::count_if(data.invoices.cbegin(), data.invoices.cend(),
                                      [](const FakeInvoice& invoice) { return invoice.vin == kVin; }));
         }},
        {"the salesperson's own profile", "editdealersalesinfo",
         [this] { return show(new EditeProfileViewController); },
         [this](ViewController* screen) {
             auto* editor = static_cast<EditeProfileViewController*>(screen);
             // The field is emptied first so that the typed name stands alone and is not added to
             // a name already there.
             Ui::clear(editor->nameTextField());
             Ui::typeInto(editor->nameTextField(), kOwnName);
             Finger::tap(editor->sexCell()->girlBtn());
             pickPhoto(editor->photoCell());
         },
         [](ViewController* screen) {
             Finger::tap(static_cast<EditeProfileViewController*>(screen)->rightButton()->customView());
         },
         [](ViewController* screen) {
             auto* editor = static_cast<EditeProfileViewController*>(screen);
             // The editor's photo is compared with its own square size and not with the album's
             // 640 x 480.
             return editor->nameTextField()->text() == kOwnName && !editor->sexCell()->isBoy() &&
                    editor->tmpUser().userPhotoImage.size() ==
                        QSize(EditeProfileViewController::kPhotoSide, EditeProfileViewController::kPhotoSide);
         },
         [](ViewController* screen) {
             // Compares with the typed name instead of asking for an empty field, because a
             // colleague's own name may rightly stand here.
             return static_cast<EditeProfileViewController*>(screen)->nameTextField()->text() == kOwnName;
         },
         [](FakeData& data) {
             const FakeUser* me = data.userByPhone(FakeData::kDemoPhone);
             // Name, sex and photo must all have arrived; a partly stored profile counts as 0.
             return int(me->name == kOwnName && me->sex == 2 && !me->photoUrl.isEmpty());
         }},
    };
}

TEST_F(InputUnderAnEndedSession, TheScreenShowsItAgainToItsSalespersonAloneAndItReachesTheServerOnce) {
    const FakeUser next = colleague();
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    for (const ScreenCase& c : screenCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(noMessageShows());
        const QString endpoint = QString::fromLatin1(c.endpoint);
        // Asked several times in a round: 0 after the refusal, then polled until it is 1.
        const auto serverCopies = [&] {
            return server.withData([&](FakeData& data) { return c.serverCopies(data); });
        };
        // Requests are counted for each screen on its own, so those of the round before must go;
        // otherwise the 2 expected below would not hold.
        server.clearReceivedRequests();

        ViewController* screen = c.open();
        c.type(screen);
        // Makes sure the typing worked, so that a later failure means the input was lost and not
        // that it was never there.
        ASSERT_TRUE(c.showsTheInput(screen));
        server.setFault(endpoint, FakeFault::sessionExpired().only(1));
        c.send(screen);
        ASSERT_TRUE(waitUntilShows(kExpired));
        ASSERT_NO_FATAL_FAILURE(answerTheAlert(QStringLiteral("e2e_kept_message_after_%1").arg(endpoint)));
        ASSERT_TRUE(waitFor([] { return !UserInfo::isLogin(); }));
        EXPECT_EQ(serverCopies(), 0);
        // The app is closed and started again on the sign-in screen.
        ASSERT_NO_FATAL_FAILURE(quit());
        // A new app has none of the old screens, so whatever shows later must have been read from
        // what was stored.
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_TRUE(waitFor([this] { return AppSteps::signInScreenShows(*app); }));

        ASSERT_NO_FATAL_FAILURE(colleagueSeesNoneOf(c, next));
        screen = c.open();
        EXPECT_TRUE(c.showsTheInput(screen)) << "the screen shows it as it was left";
        saveScreen(QStringLiteral("e2e_kept_input_%1").arg(endpoint));
        c.send(screen);
        // The copy can be in the server's data before the app has its answer, so the wait also
        // asks for the requests to be finished.
        ASSERT_TRUE(waitFor([&] { return serverCopies() == 1 && apiQuiet(); }));
        EXPECT_EQ(server.receivedRequests(endpoint).size(), 2) << "the refused send and the one accepted";
        // The files are removed after the answer has been handled, so this waits instead of
        // looking once.
        EXPECT_TRUE(waitFor([] { return keptFiles().isEmpty(); }))
            << "nothing stays kept once the server holds it";
        ASSERT_NO_FATAL_FAILURE(closeScreens());
    }
}

TEST_F(InputUnderAnEndedSession, TheAlertAnsweredBeforeTheSendsAnswerKeepsTheInputForItsSalespersonAlone) {
    const FakeUser next = colleague();
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    for (const ScreenCase& c : screenCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(noMessageShows());
        const QString endpoint = QString::fromLatin1(c.endpoint);
        ViewController* screen = c.open();
        c.type(screen);
        // The send waits at the server, which acts on it only once the session is over.
        server.setFault(endpoint, FakeFault::actLate().only(1));
        c.send(screen);
        // The send must have reached the server before the session is ended; otherwise it might
        // meet the end itself and the test would repeat the first one.
        ASSERT_TRUE(waitFor([&] { return server.heldCount(endpoint) == 1; }));
        ASSERT_NO_FATAL_FAILURE(anotherRequestMeetsTheEnd());
        ASSERT_NO_FATAL_FAILURE(answerTheAlert());
        // Released only after the alert was answered, so the answer comes to an app that is
        // already signed out.
        server.releaseHeld(endpoint);
        ASSERT_TRUE(waitFor([] { return apiQuiet() && !UserInfo::isLogin(); }));
        EXPECT_EQ(server.withData([&](FakeData& data) { return c.serverCopies(data); }), 0);

        ASSERT_NO_FATAL_FAILURE(colleagueSeesNoneOf(c, next));
        screen = c.open();
        EXPECT_TRUE(c.showsTheInput(screen)) << "the input is back for its salesperson";
        // Back ends what was kept.
        Finger::tap(screen->navigationItem()->leftBarButtonItem()->customView());
        ASSERT_TRUE(waitFor([this] { return !app->allNav()->isTransitioning(); }));
        // One look is enough here: Back removes the file by the time the stack has settled.
        EXPECT_TRUE(keptFiles().isEmpty());
        // Opened once more to see that the screen follows the files: with nothing kept, it comes
        // up without the input.
        EXPECT_FALSE(c.showsAnyOfIt(c.open()));
        ASSERT_NO_FATAL_FAILURE(closeScreens());
    }
}

TEST_F(InputUnderAnEndedSession, WordsTypedWhileAnotherRequestMeetsTheEndAreBackAfterSigningIn) {
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    for (const ScreenCase& c : screenCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(noMessageShows());
        ViewController* screen = c.open();
        c.type(screen);
        ASSERT_NO_FATAL_FAILURE(anotherRequestMeetsTheEnd());
        ASSERT_NO_FATAL_FAILURE(answerTheAlert(
            QStringLiteral("e2e_kept_typing_message_%1").arg(QString::fromLatin1(c.endpoint))));
        ASSERT_TRUE(waitFor([] { return apiQuiet() && !UserInfo::isLogin(); }));

        ASSERT_NO_FATAL_FAILURE(signIn(FakeData::kDemoPhone));
        screen = c.open();
        EXPECT_TRUE(c.showsTheInput(screen)) << "the words typed are back";
        ASSERT_NO_FATAL_FAILURE(closeScreens());
        // No send was pressed in this test, so a copy on the server would mean that keeping or
        // restoring the input had sent it.
        EXPECT_EQ(server.withData([&](FakeData& data) { return c.serverCopies(data); }), 0) << "nothing was sent";
    }
}

TEST_F(InputUnderAnEndedSession, AColleagueSignedInAfterASignOutSeesNoneOfTheWords) {
    std::vector<ScreenCase> screens = screenCases();
    // The quick-record tab's check outlives every sign-out as the tab's root.
    screens.push_back({"the quick-record tab's check", "verifyclientcodecps",
                       [this] {
                           // Opened through its tab instead of being pushed. checkOf knows this
                           // screen too, so the functions of the purchase-code case, the third in
                           // the list, are reused for it.
                           Finger::tap(app->kuaisujiluBtn());
                           auto* quick = app->n4()->viewControllers().value(0);
                           window()->layoutIfNeeded();
                           return quick;
                       },
                       screens[2].type, screens[2].send, screens[2].showsTheInput, screens[2].showsAnyOfIt,
                       screens[2].serverCopies});
    const FakeUser next = colleague();
    // Two roads over six screens, the five pushed ones and the tab's own, make twelve rounds.
    const struct {
        const char* name;
        bool sessionEnds; // else the salesperson signs out
    } roads[] = {{"the session ends", true}, {"退出登录", false}};
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    for (const auto& road : roads) {
        for (const ScreenCase& c : screens) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            ASSERT_TRUE(noMessageShows());
            c.type(c.open());
            if (road.sessionEnds) {
                ASSERT_NO_FATAL_FAILURE(anotherRequestMeetsTheEnd());
                ASSERT_NO_FATAL_FAILURE(answerTheAlert());
            } else {
                // What "退出登录" posts.
                NotificationCenter::defaultCenter().post(kLogoutNotification);
                // This road has no alert to answer, and no kept message is expected from it; the
                // sign-in screen alone shows that it is done.
                ASSERT_TRUE(waitFor([this] { return AppSteps::signInScreenShows(*app); }));
            }
            ASSERT_TRUE(waitFor([] { return apiQuiet() && !UserInfo::isLogin(); }));

            ASSERT_NO_FATAL_FAILURE(colleagueSeesNoneOf(
                c, next, QStringLiteral("e2e_colleague_opens_%1").arg(QString::fromLatin1(c.endpoint))));
            // colleagueSeesNoneOf has signed the demo salesperson in again, so this opens the
            // screen in the owner's session.
            EXPECT_TRUE(c.showsTheInput(c.open())) << "its salesperson's words wait for them";
            ASSERT_NO_FATAL_FAILURE(closeScreens());
            // Clears what this round kept, because the second road goes through the same screens
            // and must find only its own input. keptFiles gives bare names, so the path is built
            // again here.
            for (const QString& file : keptFiles()) {
                QFile::remove(QDir(UserInfo::UserDirectory()).filePath(file));
            }
        }
    }
}

} // namespace

namespace {

// A new template whose save went unanswered is kept; once the list a sign-in gives is read, the
// next "保存" saves it only where the server does not hold it already.
TEST_F(InputUnderAnEndedSession, ATemplateWhoseAnswerWasLostIsSavedOnce) {
    const struct {
        const char* name;
        FakeFault fault;
        int requests; // "AddTemplate" requests in all
    } cases[] = {
        {"stored, its answer lost", FakeFault::actThenDrop(), 1},
        {"never reached the server", FakeFault::dropConnection(), 2},
    };
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    // Taken by position: the SMS template is the second case, so changing the order in screenCases
    // changes what this test runs.
    const ScreenCase editor = screenCases()[1];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.withData([](FakeData& data) {
            // The first case leaves its template on the server. Left there, it would make the
            // second case look as if its save were already stored.
            data.templates.removeIf([](const FakeTemplate& saved) { return saved.content == kTemplateText; });
        });
        server.clearReceivedRequests();
        ViewController* screen = editor.open();
        editor.type(screen);
        server.setFault("AddTemplate", c.fault.only(1));
        editor.send(screen);
        // Both faults look the same from the app, which cannot tell from the message whether the
        // template was stored.
        ASSERT_TRUE(waitUntilShows(RKSHttpRequestClient::kNetworkMessage));
        EXPECT_TRUE(editor.showsTheInput(screen));
        ASSERT_NO_FATAL_FAILURE(closeScreens());
        // Signing out and in again fetches the list of templates, and the next save depends on it
        // to know what the server already holds.
        ASSERT_NO_FATAL_FAILURE(signOut());
        ASSERT_NO_FATAL_FAILURE(signIn(FakeData::kDemoPhone));

        screen = editor.open();
        ASSERT_TRUE(editor.showsTheInput(screen)) << "kept while its answer is unknown";
        editor.send(screen);
        // The same message is expected in both cases, though only the second one really sends
        // again.
        ASSERT_TRUE(waitUntilShows(QStringLiteral("保存成功")));
        ASSERT_TRUE(waitFor([this] { return apiQuiet() && !app->allNav()->isTransitioning(); }));
        EXPECT_EQ(server.withData([&](FakeData& data) { return editor.serverCopies(data); }), 1) << "one template";
        // With the answer lost, the first request stays the only one. With the connection dropped,
        // the lost request and the second save make 2.
        EXPECT_EQ(server.receivedRequests("AddTemplate").size(), c.requests);
        EXPECT_TRUE(keptFiles().isEmpty());
        ASSERT_NO_FATAL_FAILURE(closeScreens());
    }
}

// The purchase code's kept input ends once the server has answered the check, whatever it said.
TEST_F(InputUnderAnEndedSession, TheServersAnswerToTheCheckEndsItsKeptInput) {
    const struct {
        const char* name;
        QString code;
        QString shown;
    } cases[] = {
        {"verified", FakeSalesHistory::kDemoPurchaseCode, QString()},
        {"refused", QStringLiteral("ZZ99ZZ99ZZ"), QStringLiteral("客户识别码错误")},
    };
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* screen = show(CustomerDetailOpeners::purchaseCodeCheck());
        // The phone number is left out; the code alone is enough to send the check.
        Ui::typeInto(checkOf(screen)->vcell()->txfCode(), c.code);
        Finger::tap(checkOf(screen)->vcell()->btnVerification());
        // The answer has been handled once no request is under way, and from then on nothing may
        // be kept, whether the code was accepted or not.
        ASSERT_TRUE(waitFor([] { return apiQuiet(); }));
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(waitUntilShows(c.shown));
        }
        EXPECT_TRUE(keptFiles().isEmpty());
        ASSERT_NO_FATAL_FAILURE(closeScreens());
        // Index 2 is the purchase-code case. Opening the page again proves that neither the code
        // nor a phone number is put back.
        EXPECT_FALSE(screenCases()[2].showsAnyOfIt(show(CustomerDetailOpeners::purchaseCodeCheck())));
        ASSERT_NO_FATAL_FAILURE(closeScreens());
    }
}

} // namespace
