/*
 * Drives the invoice upload form inside a navigation stack against the fake server, from choosing
 * the photo to what is sent and what remains in the form. A test sets the stores, opens the form,
 * picks a photo, types the two codes and taps save; then it looks at the prompt, the recorded
 * request and the fields. Most tests take the photo from a picker source set in SetUp that answers
 * at once. The two crop tests replace it with the album itself. Picker source and alert presenter
 * are process-wide, so TearDown resets them.
 */
#include "DealScreensFixture.h"
#include "deals/AddPiaoJuController.h"
#include "deals/DianPuListController.h"
#include "deals/ShangChuanPiaoJuController.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/widgets/PhotoCell.h"
#include "platform/services/CropView.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "support/AlbumSteps.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlertPresenter.h"
#include "support/ScreenShots.h"
#include "support/TestPictures.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWheelEvent>

namespace {

const QString kVin = QStringLiteral("LXA3B45C7D1234567");
const QString kCode = QStringLiteral("AB12CD34EF");

// The invoice form. The album holds one picture of the size the test sets; there is no camera.
class InvoiceForm : public DealScreensFixture {
protected:
    void SetUp() override {
        DealScreensFixture::SetUp();
        // The first function says which sources exist: the library does and the camera does not.
        // The second answers within the call itself and skips the crop step, so the photo keeps
        // its proportions. It reads albumSize at each pick.
        ImagePicker::setSource(
            {[](ImagePicker::SourceType type) { return type == ImagePicker::SourceType::PhotoLibrary; },
             [this](ImagePicker::SourceType, ImagePicker::Picked picked) {
                 QImage photo(albumSize, QImage::Format_RGB32);
                 photo.fill(QColor(200, 60, 40));
                 picked(photo);
             }});
    }

    void TearDown() override {
        // The source captures this fixture, so it has to be taken out before the fixture is
        // destroyed.
        ImagePicker::setSource({});
        // Drops the presenter that a test may have installed to record alerts, so later tests show
        // theirs in the window again.
        AlertPresenter::setCurrent(nullptr);
        DealScreensFixture::TearDown();
    }

    // The salesperson's stores as the server lists them.
    void storesAre(const QStringList& names) {
        server.addEndpoint(
            "getdealerslist",
            [names](const FakeRequest&, FakeData&) {
                QJsonArray list;
                for (int i = 0; i < names.size(); ++i) {
                    list.append(
                        QJsonObject{{"dealerid", 300 + i}, {"name", names[i]}, {"address", "北辰路 1 号"}});
                }
                return FakeReply::list(list);
            },
            FakeServer::Access::Session);
    }

    void open() {
        form = new AddPiaoJuController;
        stack = new BaseNavigationController(form);
        show(stack);
        // Waits for the request to be received, not for its answer; tests that need the store wait
        // further. The count has to be exactly one, so a test that opens the form twice clears the
        // received requests in between.
        ASSERT_TRUE(waitFor([this] { return server.receivedRequests("getdealerslist").size() == 1; }));
    }

    // Goes through the same action sheet as a user and returns once the form holds the photo, so
    // its size can be read right after.
    void pickPhoto() {
        Finger::tap(form->photoCell());
        ASSERT_TRUE(Ui::press(&window, QStringLiteral("从手机相册选择")));
        ASSERT_TRUE(waitFor([this] { return !form->photo().isNull(); }));
    }

    // Typing adds to what a field already holds, so a test that fills the form again clears the
    // fields first.
    void fill(const QString& vin, const QString& code) {
        Ui::typeInto(form->chejiahaoTextField(), vin);
        Ui::typeInto(form->gouchemaTextField(), code);
    }

    qsizetype uploads() const { return server.receivedRequests("uploadbuycarinvoice").size(); }

    // Twice the upload limit on the longer side, so an ordinary pick also exercises the scaling.
    QSize albumSize{2048, 1536};
    AddPiaoJuController* form = nullptr;
    BaseNavigationController* stack = nullptr;
};

} // namespace

// A single store leaves nothing to choose and is filled in. With two or none the field stays empty
// and the id 0, so the salesperson has to choose.
TEST_F(InvoiceForm, OneStoreIsPresetTwoAreNot) {
    struct StoresCase {
        QStringList stores;
        QString shown;
        qint64 id;
    };
    for (const StoresCase& stores :
         {StoresCase{{QStringLiteral("星驰汽车北辰店")}, QStringLiteral("星驰汽车北辰店"), 300},
          StoresCase{{QStringLiteral("星驰汽车北辰店"), QStringLiteral("岳川汽车凌云店")}, QString(), 0},
          StoresCase{{}, QString(), 0}}) {
        storesAre(stores.stores);
        // open() waits for one store request in all, and the previous round's would make the count
        // two.
        server.clearReceivedRequests();
        open();
        // The indicator stops once the answer has been handled. Checking earlier would let the two
        // empty cases pass before the list had arrived.
        ASSERT_TRUE(waitFor([this] { return !form->loadingIndicator()->isAnimating(); }));
        EXPECT_EQ(form->dianpuTextField()->text(), stores.shown) << stores.stores.size();
        EXPECT_EQ(form->dianpuID(), stores.id);
        // The field takes no typing in any of the cases; its text comes from the preset or from
        // the picker.
        EXPECT_FALSE(form->dianpuTextField()->isEnabled());
    }
}

TEST_F(InvoiceForm, TheUploadSendsTheFormWithTheScaledPhotoInBaseSixtyFour) {
    storesAre({QStringLiteral("星驰汽车北辰店")});
    open();
    // The id is part of the upload, so the preset has to be in place before saving.
    ASSERT_TRUE(waitFor([this] { return form->dianpuID() == 300; }));
    pickPhoto();
    // The longer side of 2048 comes down to 1024 and the shorter one by the same half, from 1536
    // to 768. The scaling happens when the photo is picked, before anything is sent.
    EXPECT_EQ(form->photo().size(), QSize(1024, 768));
    const QString lowerVin = kVin.toLower();
    fill(lowerVin, kCode);
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_invoice_form")).isEmpty());
    Finger::tap(form->saveButton());
    ASSERT_TRUE(waitFor([] { return promptText() == QStringLiteral("上传成功"); }));

    const std::optional<FakeRequest> sent = server.lastRequest("uploadbuycarinvoice");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("sid"), QStringLiteral("1001"));
    EXPECT_EQ(sent->param("dealerid"), QStringLiteral("300"));
    EXPECT_EQ(sent->param("vin"), lowerVin) << "a lower-case VIN passes and goes as typed";
    EXPECT_EQ(sent->param("clientcode"), kCode);
    QImage uploaded;
    // Decodes the sent text back to a picture, which shows that the parameter is base64 and that
    // its bytes are a JPEG.
    ASSERT_TRUE(uploaded.loadFromData(QByteArray::fromBase64(sent->param("filestream").toLatin1()), "JPEG"));
    EXPECT_EQ(uploaded.size(), QSize(1024, 768));
    EXPECT_TRUE(sentEvents().contains(QStringLiteral("Click_Morepage_UploadInvoices_Done")));

    // After a success the codes and the photo are emptied for the next invoice, while the store
    // stays because it is likely to be the same.
    EXPECT_TRUE(form->chejiahaoTextField()->text().isEmpty());
    EXPECT_TRUE(form->gouchemaTextField()->text().isEmpty());
    EXPECT_TRUE(form->photo().isNull()) << "the placeholder shows again";
    EXPECT_EQ(form->dianpuTextField()->text(), QStringLiteral("星驰汽车北辰店"));
    EXPECT_EQ(form->dianpuID(), 300);
    // The prompt is still there after 1.9 seconds and gone after 2.1, so it lasts about two. The
    // test moves the clock itself and does not wait.
    Clock::advance(1.9);
    EXPECT_EQ(promptText(), QStringLiteral("上传成功"));
    Clock::advance(0.2);
    EXPECT_TRUE(promptText().isEmpty());
}

TEST_F(InvoiceForm, InputErrorsAndAMissingPhotoAreRefusedAndNothingIsSent) {
    struct RefusalCase {
        QString vin;
        QString code;
        bool photo;
        QString message;
    };
    storesAre({QStringLiteral("星驰汽车北辰店")});
    open();
    // The case without a photo has to come first: once picked, the photo stays in the form for the
    // cases after it. Each code fails once for its length and once for a character that is neither
    // a digit nor a letter.
    for (const RefusalCase& refusal :
         {RefusalCase{kVin, kCode, false, QStringLiteral("请先选择票据照片")},
          RefusalCase{kVin.left(16), kCode, true, QStringLiteral("车架号需为17位数字或字母")},
          RefusalCase{kVin.left(16) + "-", kCode, true, QStringLiteral("车架号需为17位数字或字母")},
          RefusalCase{kVin, kCode.left(9), true, QStringLiteral("购车码需为10位数字和字母")},
          RefusalCase{kVin, kCode.left(9) + "_", true, QStringLiteral("购车码需为10位数字和字母")}}) {
        // The message of the previous case would otherwise still be up, and two neighbouring cases
        // expect the same text.
        clearPrompts();
        Ui::clear(form->chejiahaoTextField());
        Ui::clear(form->gouchemaTextField());
        fill(refusal.vin, refusal.code);
        // A photo from an earlier case is kept, so it is picked once for the four cases that need
        // it.
        if (refusal.photo && form->photo().isNull()) {
            pickPhoto();
        }
        Finger::tap(form->saveButton());
        EXPECT_EQ(promptText(), refusal.message)
            << refusal.vin.toStdString() << " " << refusal.code.toStdString();
    }
    // Counted after all the cases, so an upload from any one of them would show here.
    EXPECT_EQ(uploads(), 0);
}

TEST_F(InvoiceForm, AnInvoicePhotoFromTheAlbumIsCroppedToASquareFirst) {
    const AlbumSteps::OnePictureAlbum album(TestPictures::bill(QSize(1600, 1200)),
                                            QStringLiteral("invoice.png"));
    ASSERT_TRUE(album.holdsThePicture());
    // Removes the source from SetUp, which would answer with its own picture and skip the crop
    // step this test is about.
    ImagePicker::setSource({});
    open();
    Finger::tap(form->photoCell());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("从手机相册选择")));
    ASSERT_TRUE(AlbumSteps::tapPicture(&window, 0));
    ASSERT_NE(AlbumSteps::waitForCrop(&window), nullptr);
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_invoice_photo_crop")).isEmpty());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("选取")));
    ASSERT_TRUE(waitFor([this] { return !form->photo().isNull(); }));
    // A 4:3 picture goes in and a square comes out, scaled to the upload limit on both sides.
    EXPECT_EQ(form->photo().size(), QSize(1024, 1024));
}

// A landscape invoice need not lose its ends: zoomed out in the crop step, it is kept whole,
// its desk showing at both sides and the square's rest plain above and below it.
TEST_F(InvoiceForm, AWideInvoiceZoomedOutInTheCropStepIsKeptWhole) {
    const QColor desk(120, 124, 130);
    const AlbumSteps::OnePictureAlbum album(TestPictures::bill(QSize(1200, 800)),
                                            QStringLiteral("invoice.png"));
    ASSERT_TRUE(album.holdsThePicture());
    ImagePicker::setSource({});
    open();
    Finger::tap(form->photoCell());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("从手机相册选择")));
    ASSERT_TRUE(AlbumSteps::tapPicture(&window, 0));
    CropView* crop = AlbumSteps::waitForCrop(&window);
    ASSERT_NE(crop, nullptr);
    const QPointF middle = crop->squareFrame().center();
    // Qt counts 120 units for one notch of a wheel, so this is ten notches in the direction that
    // zooms out, with the pointer at the middle of the square so that the picture stays centred.
    QWheelEvent out(middle, crop->mapToGlobal(middle), QPoint(), QPoint(0, -120 * 10), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(crop, &out);
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_invoice_photo_crop_whole")).isEmpty());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("选取")));
    ASSERT_TRUE(waitFor([this] { return !form->photo().isNull(); }));

    const QImage photo = form->photo();
    ASSERT_EQ(photo.size(), QSize(1024, 1024));
    const int side = photo.width();
    // Fitted to 1024 across, the 1200 by 800 picture is about 683 high, with about 170 rows of
    // fill above and below. Column 10 at half height is therefore within the picture, close to its
    // left end.
    EXPECT_EQ(photo.pixelColor(10, side / 2), desk) << "the left end is there";
    // The same distance from the other edge: the last column is 1023, and 1024 - 11 is 1013, ten
    // before it.
    EXPECT_EQ(photo.pixelColor(side - 11, side / 2), desk) << "the right end is there";
    // Row 20 lies within the upper band of about 170 rows, and side - 20 lies within the lower
    // one.
    EXPECT_EQ(photo.pixelColor(side / 2, 20), CropView::kFill);
    EXPECT_EQ(photo.pixelColor(side / 2, side - 20), CropView::kFill);
}

TEST_F(InvoiceForm, AFailedUploadKeepsTheForm) {
    storesAre({QStringLiteral("星驰汽车北辰店")});
    open();
    pickPhoto();
    fill(kVin, kCode);
    // The server's own refusal text is what the prompt has to show, so the test picks a text and
    // waits for that.
    server.setFault("uploadbuycarinvoice", FakeFault::refusal(3, QStringLiteral("购车码不存在")));
    Finger::tap(form->saveButton());
    ASSERT_TRUE(waitFor([] { return promptText() == QStringLiteral("购车码不存在"); }));
    // Everything typed and picked stays, so the salesperson can correct the code and save again.
    EXPECT_EQ(form->chejiahaoTextField()->text(), kVin);
    EXPECT_EQ(form->gouchemaTextField()->text(), kCode);
    EXPECT_FALSE(form->photo().isNull());
}

TEST_F(InvoiceForm, FieldsStopAtTheirLimitsAndTheStoreRowOpensThePicker) {
    open();
    ASSERT_TRUE(waitFor([this] { return !form->loadingIndicator()->isAnimating(); }));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_invoice_form_empty")).isEmpty());
    // One character more than each field takes: 18 against 17 and 11 against 10. The last one is
    // dropped and the rest stays.
    Ui::typeInto(form->chejiahaoTextField(), kVin + "X");
    Ui::typeInto(form->gouchemaTextField(), kCode + "X");
    EXPECT_EQ(form->chejiahaoTextField()->text(), kVin);
    EXPECT_EQ(form->gouchemaTextField()->text(), kCode);
    // The store field is disabled, so the tap goes to its row, which pushes the store list.
    Finger::tap(form->tableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    auto* picker = qobject_cast<DianPuListController*>(stack->topViewController());
    ASSERT_NE(picker, nullptr);
    // Calls the form the way the picker does when a store is chosen, which separates this check
    // from the picker's own list.
    form->dianpuSelectedName(QStringLiteral("岳川汽车凌云店"), 301);
    EXPECT_EQ(form->dianpuTextField()->text(), QStringLiteral("岳川汽车凌云店"));
    EXPECT_EQ(form->dianpuID(), 301);
}

TEST_F(InvoiceForm, WithoutACameraTheCameraChoiceSaysSoAndCancelChangesNothing) {
    // Alerts are recorded instead of shown from here on, so the test can read the message and the
    // buttons.
    const std::shared_ptr<RecordingAlertPresenter> alerts = RecordingAlertPresenter::install();
    open();
    Finger::tap(form->photoCell());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("拍照")));
    // SetUp's source reports that there is no camera, so the choice ends in one alert with one
    // button.
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].alert.message, "设备不支持拍照功能");
    EXPECT_EQ(alerts->shown[0].alert.buttons, QStringList{"知道了"});
    Finger::tap(form->photoCell());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("取消")));
    EXPECT_TRUE(form->photo().isNull());
}

TEST_F(InvoiceForm, HistoryOpensTheUploadHistory) {
    open();
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("历史")));
    // The pushed screen is looked for by its type, since the form stays below it on the stack.
    EXPECT_TRUE(
        waitFor([this] { return qobject_cast<ShangChuanPiaoJuController*>(stack->topViewController()); }));
}

TEST(InvoiceUploadSize, TheLongerSideComesDownTo1024AndTheShorterInProportion) {
    struct SizeCase {
        QSizeF in;
        QSize out;
    };
    // Fractions are cut, not rounded. 1000 * 1024 / 3000 is 341.3 and gives 341, 600.9 gives 600,
    // and 10 * 1024 / 1025.5 is about 9.99 and still gives 9. Sizes up to 1024 are not enlarged.
    for (const SizeCase& size : {SizeCase{{2048, 1536}, {1024, 768}}, SizeCase{{1000, 3000}, {341, 1024}},
                                 SizeCase{{1024, 1024}, {1024, 1024}}, SizeCase{{800.7, 600.9}, {800, 600}},
                                 SizeCase{{1025.5, 10}, {1024, 9}}}) {
        EXPECT_EQ(AddPiaoJuController::uploadSize(size.in), size.out)
            << size.in.width() << "x" << size.in.height();
    }
}
