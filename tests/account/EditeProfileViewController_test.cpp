#include "account/EditeProfileViewController.h"
#include "account/TableHeaderView.h"
#include "account/UserCenterFixture.h"
#include "data/net/UserInfo.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/TestPictures.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonObject>

namespace {

// The profile editor, opened by a tap on the user center's header. The album holds one
// 640 x 480 picture; there is no camera.
class ProfileEditor : public UserCenterFixture {
protected:
    void SetUp() override {
        UserCenterFixture::SetUp();
        // The first function tells which sources exist, here the album alone; the second hands
        // over the picture within the call, so no picker screen has to be driven.
        ImagePicker::setSource(
            {[](ImagePicker::SourceType type) { return type == ImagePicker::SourceType::PhotoLibrary; },
             [](ImagePicker::SourceType, ImagePicker::Picked picked) {
                 // The picture is 4:3 on purpose: a square result shows that the editor changed
                 // its shape and did not send it as picked.
                 QImage photo(640, 480, QImage::Format_RGB32);
                 photo.fill(QColor(200, 60, 40));
                 picked(photo);
             }});
        open();
    }

    void TearDown() override {
        // The source is shared by the whole program, so it is reset for the tests that follow.
        ImagePicker::setSource({});
        UserCenterFixture::TearDown();
    }

    // Null when the screen on top after the transition is not the editor.
    EditeProfileViewController* openEditor() {
        Finger::tap(center->headerView());
        EXPECT_TRUE(waitFor([this] { return settled(); }));
        window.layoutIfNeeded();
        return qobject_cast<EditeProfileViewController*>(top());
    }

    // Saves with `name` in the field; answers what the server was sent, if anything.
    std::optional<FakeRequest> save(EditeProfileViewController* editor, const QString& name) {
        // Without this, a refused name would be answered with the request of an earlier save.
        server.clearReceivedRequests();
        Ui::clear(editor->nameTextField());
        Ui::typeInto(editor->nameTextField(), name);
        Finger::tap(editor->rightButton()->customView());
        // A valid name ends the wait with a request, a refused one with a prompt and an empty
        // answer. The server's reply may still be on its way, so callers wait for its effects
        // themselves.
        EXPECT_TRUE(waitFor([&] { return !server.receivedRequests("editdealersalesinfo").isEmpty() || shownPrompt(); }));
        return server.lastRequest("editdealersalesinfo");
    }

    // The photo travels as base64 text of a JPEG in the request's JSON. Data that cannot be read
    // gives a null image, whose size is 0 x 0.
    static QImage sentPhoto(const FakeRequest& request) {
        QByteArray jpeg = QByteArray::fromBase64(request.json["filestream"].toString().toLatin1());
        QBuffer buffer(&jpeg);
        return QImageReader(&buffer, "JPEG").read();
    }
};

TEST_F(ProfileEditor, NamesOfTwoToTenUtf16UnitsAreSentAndOthersRefused) {
    EditeProfileViewController* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->nameTextField()->text(), "王晓明");
    ScreenShots::save(&window, QStringLiteral("user_center_profile"));
    // Lengths 1, 11 and 0: one below the range, one above it, and empty. Each of these characters
    // is one UTF-16 unit.
    for (const QString& refused :
         {QStringLiteral("王"), QStringLiteral("王晓明王晓明王晓明王晓"), QString()}) {
        EXPECT_FALSE(save(editor, refused)) << refused.toStdString();
        ASSERT_TRUE(shownPrompt()) << refused.toStdString();
        EXPECT_EQ(shownPrompt()->text, "姓名长度为2-10个字符");
        EXPECT_EQ(shownPrompt()->seconds, EditeProfileViewController::kPromptSeconds);
        EXPECT_TRUE(editor->rightButton()->isEnabled());
        clearPrompts();
    }
    // Ten characters is the upper limit. The two spaces meet the lower one, which shows that the
    // name is neither trimmed before counting nor before sending.
    for (const QString& accepted : {QStringLiteral("王晓明王晓明王晓明王"), QStringLiteral("  ")}) {
        // After the refusals the first editor is still open and is used again; after a successful
        // save a new one has to be opened.
        EditeProfileViewController* fresh = top() == editor ? editor : openEditor();
        ASSERT_NE(fresh, nullptr);
        const std::optional<FakeRequest> sent = save(fresh, accepted);
        ASSERT_TRUE(sent) << accepted.toStdString();
        EXPECT_EQ(sent->json["name"].toString(), accepted);
        ASSERT_TRUE(waitFor([this] { return top() == center && settled(); }));
        // The saved editor has left the stack, so its pointer must not be compared again; null
        // makes the next pass open a new one.
        editor = nullptr;
    }
}

TEST_F(ProfileEditor, TheSexSentIsTheButtonPressedOrElseTheSessionUsers) {
    EditeProfileViewController* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    std::optional<FakeRequest> sent = save(editor, QStringLiteral("王晓明"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->json["sex"].toInt(), 1) << "an untouched male user";
    ASSERT_TRUE(waitFor([this] { return top() == center && settled(); }));

    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The sex is 1 for male and 2 for female in the request; this press must change the 1 of the
    // first save into a 2.
    Finger::tap(editor->sexCell()->girlBtn());
    EXPECT_FALSE(editor->sexCell()->isBoy());
    sent = save(editor, QStringLiteral("王晓明"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->json["sex"].toInt(), 2);
    ASSERT_TRUE(waitFor([this] { return top() == center && settled(); }));
    EXPECT_EQ(center->headerView()->lbSex()->text(), "女");
}

TEST_F(ProfileEditor, WithoutAPickedPhotoNoPhotoIsSentAndTheServerKeepsItsOwn) {
    server.withData(
        [](FakeData& data) { data.users[0].photoUrl = QStringLiteral("http://127.0.0.1:9/head.jpg"); });
    // Signs in after the address is set, so that the session's user starts with it.
    signInThroughServer();
    EditeProfileViewController* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const std::optional<FakeRequest> sent = save(editor, QStringLiteral("王晓明"));
    ASSERT_TRUE(sent);
    // The empty text is sent in place of a photo, and the address must come through the save
    // unchanged.
    EXPECT_EQ(sent->json["filestream"].toString(), "");
    ASSERT_TRUE(waitFor([this] { return top() == center && settled(); }));
    EXPECT_EQ(UserInfo::User()->userPhoto, "http://127.0.0.1:9/head.jpg");
}

TEST_F(ProfileEditor, APickedPhotoIsSentAt300SquareAndTheSessionTakesTheReturnedAddress) {
    EditeProfileViewController* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    Finger::tap(editor->photoCell());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("从手机相册选择")));
    // The action sheet has to be gone before save taps the button in the bar.
    ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(&window).isEmpty(); }));
    const std::optional<FakeRequest> sent = save(editor, QStringLiteral("王小明"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sentPhoto(*sent).size(), QSize(300, 300));
    ASSERT_TRUE(waitFor([this] { return top() == center && settled(); }));
    // The address is whatever the server stored for the upload, so the test reads it there and
    // compares the session with it.
    const QString stored = server.withData([](FakeData& data) { return data.users[0].photoUrl; });
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(UserInfo::User()->userPhoto, stored);
    EXPECT_EQ(UserInfo::User()->userName, "王小明");
    EXPECT_EQ(center->headerView()->lbName()->text(), "王小明");
}

TEST_F(ProfileEditor, TheHeaderShowsThePhotoAtTheAddressTheServerReturns) {
    struct Case {
        const char* name;
        QString file;
        QColor color;
        // The reply's first entry for the address.
        std::function<QJsonValue(const QString& address)> entry;
    };
    // The reply may give the address as a bare text or as an object with the key PhotoUrl; both
    // must work. The colors differ, so the second case cannot pass on the picture left by the
    // first.
    const QList<Case> cases{
        {"the entry is the address", QStringLiteral("/photos/new-head.png"), QColor(40, 160, 90),
         [](const QString& address) { return QJsonValue(address); }},
        {"an entry keyed PhotoUrl", QStringLiteral("/photos/keyed-head.png"), QColor(30, 60, 200),
         [](const QString& address) {
             return QJsonValue(QJsonObject{{"PhotoUrl", address}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString address = server.baseUrl() + c.file;
        server.addFile(c.file, TestPictures::png(c.color), "image/png");
        // Answers the save with the case's own entry instead of storing a photo. The captures are
        // copies, so the handler does not depend on the variables of this pass.
        server.addEndpoint(
            QStringLiteral("editdealersalesinfo"),
            [address, entry = c.entry](const FakeRequest&, FakeData&) {
                return FakeReply::list({entry(address)});
            },
            FakeServer::Access::Session);
        EditeProfileViewController* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(save(editor, QStringLiteral("王晓明")));
        ASSERT_TRUE(waitFor([this] { return top() == center && settled(); }));
        EXPECT_EQ(UserInfo::User()->userPhoto, address);
        ImageView* photo = center->headerView()->imgHeaderView();
        // The picture is loaded after the page has returned, hence the wait. PNG keeps colors
        // exactly, so the middle pixel can be compared for equality.
        EXPECT_TRUE(waitFor([&] {
            return TestPictures::colorAt(photo, photo->bounds().center()) == c.color;
        })) << "the photo at the returned address replaces the one shown";
    }
}

TEST_F(ProfileEditor, WithoutACameraTheCameraChoiceSaysSo) {
    EditeProfileViewController* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    Finger::tap(editor->photoCell());
    // The sheet still offers the camera although the source reports none; choosing it brings the
    // alert.
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("拍照")));
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].alert.message, "设备不支持拍照功能");
    EXPECT_EQ(alerts->shown[0].alert.buttons, QStringList{"知道了"});
}

TEST_F(ProfileEditor, ARefusedSaveKeepsTheFormAndSaveWorksAgain) {
    server.setFault("editdealersalesinfo", FakeFault::refusal(5, QStringLiteral("资料修改失败")));
    EditeProfileViewController* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The request does reach the server, so save answers it; the refusal shows only afterwards, as
    // the prompt awaited next.
    ASSERT_TRUE(save(editor, QStringLiteral("李雷")));
    ASSERT_TRUE(waitFor([] { return shownPrompt().has_value(); }));
    EXPECT_EQ(shownPrompt()->text, "资料修改失败");
    EXPECT_EQ(shownPrompt()->seconds, EditeProfileViewController::kPromptSeconds);
    EXPECT_TRUE(editor->rightButton()->isEnabled());
    EXPECT_EQ(top(), editor);
    EXPECT_EQ(editor->nameTextField()->text(), "李雷");
    // The field keeps the new name for another try, while the session's user changes only with an
    // accepted save.
    EXPECT_EQ(UserInfo::User()->userName, "王晓明");
}

} // namespace
