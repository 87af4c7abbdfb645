/*
 * Exercises the deal form from its input rules to the request it uploads, against a fake server
 * and a host that records what it is told. Checks of the input come first: an upload that fails
 * one shows a prompt, tells the host and sends nothing. The upload tests fill the form, call
 * upload() and compare the JSON the server received with what was entered. Photo tests follow a
 * picture from the pick through scaling and the row's thumbnail to the encoded field in the
 * request. The clock, the picker source, the alert presenter and the zoom viewer are reached
 * through static calls, so tests that change them put them in a known state themselves.
 */
#include "DealFormFixture.h"
#include "data/net/RKSHttpRequestCustomer.h"
#include "deals/DealNotifications.h"
#include "deals/ZoomImageViewController.h"
#include "fakeserver/FakeFault.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/AlbumSteps.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlertPresenter.h"
#include "support/ScreenShots.h"
#include "support/TestPictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

namespace {

// Makes the form public, because the free functions below and the lambdas in the check cases work
// on it from outside the fixture.
class DealForm : public DealFormFixture {
public:
    using DealFormFixture::form;
};

// One way to leave the form incomplete, with the prompt expected for it. The fill step is a
// std::function, so a lambda and a plain function such as withCustomer both fit.
struct CheckCase {
    const char* what;
    std::function<void(DealForm&)> fill;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CheckCase& check, std::ostream* out) {
    *out << check.what;
}

// Adds the parameter for TEST_P, while the plain TEST_F tests go on using DealForm without one.
class Checks : public DealForm, public testing::WithParamInterface<CheckCase> {};

void withCustomer(DealForm& test) {
    test.form->selectedCustomer(QStringLiteral("李娜"), QStringLiteral("13912345678"), 0);
}

// The fill steps build on each other: withDate calls withVin, which calls withCustomer. A case
// thus passes the earlier checks and stops at the one it is meant for.
void withVin(DealForm& test, const QString& vin) {
    withCustomer(test);
    Ui::typeInto(test.form->carNumberCell()->txfContent(), vin);
}

void withDate(DealForm& test) {
    withVin(test, QStringLiteral("lsvab12c3d4e56789"));
    test.form->setDealDate(QStringLiteral("2026-12-01"));
    // The date is set on the form directly and not through the picker, so the rows are rebuilt to
    // show it. The VIN typed before has to survive this, or the "no car" case would stop at the
    // VIN check.
    test.form->customTableView()->reloadData();
}

} // namespace

TEST_P(Checks, TheFirstFailingCheckShowsForTwoSecondsTellsTheHostAndSendsNothing) {
    open();
    const CheckCase& check = GetParam();
    check.fill(*this);
    // Nothing is waited for after this call: the prompt and the message to the host must be there
    // when it returns.
    form->uploadDealInfoWithId(0, 0);
    EXPECT_EQ(promptText(), QString::fromUtf8(check.message));
    ASSERT_TRUE(ZRPrompt::shareInstance().currentPromptInfo());
    EXPECT_EQ(ZRPrompt::shareInstance().currentPromptInfo()->showForTime, 2);
    // The whole list is compared, so a second message to the host would fail the test as well.
    EXPECT_EQ(host->heard,
              QStringList{QStringLiteral("fail with prompt '%1'").arg(QString::fromUtf8(check.message))});
    EXPECT_TRUE(server.receivedRequests("updateorinserttracerecord").isEmpty());
}

// The cases follow the order of the checks: customer, VIN, date, car. A VIN of 16 characters and a
// missing one give the same message. No case asks for a photo, because a deal may be sent without
// one.
INSTANTIATE_TEST_SUITE_P(
    InOrder, Checks,
    testing::Values(CheckCase{"nothing entered", [](DealForm&) {}, "请选择客户"},
                    CheckCase{"a VIN of 16",
                              [](DealForm& t) { withVin(t, QStringLiteral("LSVAB12C3D4E5678")); },
                              "车架号需为17位数字或字母"},
                    CheckCase{"no VIN", withCustomer, "车架号需为17位数字或字母"},
                    CheckCase{"no date", [](DealForm& t) { withVin(t, QStringLiteral("lsvab12c3d4e56789")); },
                              "请选择成交日期"},
                    CheckCase{"no car", withDate, "请选择成交车型"}));

TEST_F(DealForm, TheRowsFollowTheLayout) {
    // Layout 0 alone starts with the customer row, 1 and 3 start at the VIN, and 2 has no rows.
    // "bill" is no caption but this test's mark for the photo row.
    const QList<std::pair<ClinchDealTableViewType, QStringList>> layouts{
        {0, {"选择客户", "车架号", "成交日期", "购买车型", "bill"}},
        {1, {"车架号", "成交日期", "购买车型", "bill"}},
        {3, {"车架号", "成交日期", "购买车型", "bill"}},
        {2, {}},
    };
    for (const auto& [type, captions] : layouts) {
        ClinchDealViewController loose(QSizeF(320, 400));
        loose.setClinchDealTableViewType(type);
        loose.customTableView()->reloadData();
        QStringList shown;
        for (int row = 0; row < loose.customTableView()->numberOfRowsInSection(0); ++row) {
            // Asks the data source itself, so a row is checked whether or not the table has it on
            // screen.
            TableViewCell* cell = loose.customTableView()->dataSource()->cellForRowAtIndexPath(
                loose.customTableView(), IndexPath{0, row});
            // The photo row is not a TextTableViewCell, so the cast gives null for it. That picks
            // both the "bill" mark and the expected height, 64 instead of 44.
            auto* text = qobject_cast<TextTableViewCell*>(cell);
            shown << (text ? text->lbText()->text() : QStringLiteral("bill"));
            EXPECT_EQ(loose.heightForRowAtIndexPath(loose.customTableView(), IndexPath{0, row}),
                      text ? 44 : 64);
        }
        // For layout 2 the inner loop does not run, and the empty list collected is compared with
        // an empty one.
        EXPECT_EQ(shown, captions) << "layout " << type;
    }
}

TEST_F(DealForm, VinEditsFollowTheRule) {
    // The rule sees just the replacement text: one letter or digit may go in, and an empty text,
    // which is a deletion, is allowed. It does not know the length of the field, so the limit of
    // 17 is tested on the field itself.
    const struct {
        const char* replacement;
        bool allowed;
    } edits[] = {
        {"a", true}, {"9", true}, {"AB", false}, {"-", false}, {"车", false}, {"", true},
    };
    for (const auto& edit : edits) {
        EXPECT_EQ(ClinchDealViewController::vinEditAllowed(QString::fromUtf8(edit.replacement)), edit.allowed)
            << "'" << edit.replacement << "'";
    }
}

TEST_F(DealForm, TheVinFieldRefusesAnEighteenthCharacterAndPastesTakesDeletionsAndShowsCapitals) {
    open();
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_form_empty")).isEmpty());
    // These are 18 characters. The last one, 0, is refused and the first 17 stay, in capitals.
    Ui::typeInto(vinField(), QStringLiteral("lsvab12c3d4e567890"));
    EXPECT_EQ(vinField()->text(), QStringLiteral("LSVAB12C3D4E56789"));
    // Takes the VIN down to 16 characters, which makes room for the single character pasted next.
    QTest::keyClick(vinField()->editor(), Qt::Key_Backspace);
    EXPECT_EQ(vinField()->text(), QStringLiteral("LSVAB12C3D4E5678"));
    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    QTest::keySequence(vinField()->editor(), QKeySequence::Paste);
    EXPECT_EQ(vinField()->text(), QStringLiteral("LSVAB12C3D4E56789")) << "one character pasted is one typed";
    // The field is emptied so that the five characters pasted next would fit within 17. They are
    // then refused for being more than one character at once, not for lack of room.
    Ui::clear(vinField());
    QGuiApplication::clipboard()->setText(QStringLiteral("LSVAB"));
    QTest::keySequence(vinField()->editor(), QKeySequence::Paste);
    EXPECT_EQ(vinField()->text(), QString());
}

TEST_F(DealForm, ATypedVinSurvivesTheRowsBeingBuiltAgain) {
    open();
    Ui::typeInto(vinField(), QStringLiteral("lsvab12c3"));
    // Ends the edit before the rows are rebuilt. The text must by then be in the form's own vin(),
    // from which the new row can be filled.
    form->hideKeyboard();
    form->customTableView()->reloadData();
    EXPECT_EQ(form->vin(), QStringLiteral("LSVAB12C3"));
    EXPECT_EQ(vinField()->text(), QStringLiteral("LSVAB12C3"));
}

TEST_F(DealForm, TheDatePickerPresetsTodayOnAnEmptyRowAndWritesEveryTurn) {
    // A fixed day makes the preset date predictable.
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(10, 30), Clock::timeZone()));
    open();
    Finger::tap(form->dateCell());
    ASSERT_TRUE(form->datePicker());
    // Opening the picker already writes today into the empty row, and into the form, before any
    // wheel is turned.
    EXPECT_EQ(dateText(), QStringLiteral("2026-03-09"));
    EXPECT_EQ(form->dealDate(), QStringLiteral("2026-03-09"));
    // The picker takes the bottom 180 of the 568 high window, so it starts at y = 388.
    EXPECT_EQ(form->datePicker()->frame(), QRectF(0, 568 - 180, 320, 180));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_form_date_picker")).isEmpty());
    DatePicker* picker = form->datePicker();
    // Row 1 of the day column is the one after the selected day, so the tap turns the 9th into the
    // 10th.
    Finger::tap(picker, picker->rowRect(DatePicker::Column::Day, 1).center());
    EXPECT_EQ(dateText(), QStringLiteral("2026-03-10"));
    // y = 100 is above the picker's top edge at 388, so the tap meets the cover. It closes the
    // picker and keeps the date chosen.
    Finger::tap(form->datePickerCover(), QPointF(160, 100));
    EXPECT_FALSE(form->datePicker());
    EXPECT_EQ(dateText(), QStringLiteral("2026-03-10"));

    // The clock still says the 9th while the row says the 10th, so the second opening shows which
    // of the two the picker takes.
    Finger::tap(form->dateCell());
    ASSERT_TRUE(form->datePicker());
    EXPECT_EQ(form->datePicker()->date().date(), QDate(2026, 3, 10))
        << "a date in the row is where the picker opens";
    form->closeDatePicker();
    // The clock is set through a static call, so the fixed time would otherwise reach into later
    // tests.
    Clock::setNow(std::nullopt);
}

TEST_F(DealForm, TheUploadSendsTheIdsAsNumbersTheVinInCapitalsMidEditAndNoPhotoKeyWithoutAPhoto) {
    open();
    // Keyboard focus needs an active window. Without it the VIN field might not be in the middle
    // of an edit when the upload starts, and that is the case wanted here.
    window.activateWindow();
    ASSERT_TRUE(waitFor([this] { return window.isActiveWindow(); }));
    fillIn(QStringLiteral("lsvab12c3d4e56789"));
    ASSERT_TRUE(vinField()->isFirstResponder()) << "the upload comes while the VIN is being edited";
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_form_filled")).isEmpty());
    // Counts the notifications instead of noting that one came, so a doubled one fails the check
    // at the end.
    int posted = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, kHandleUploadBillSuccessNotification,
                                                    [&posted](const Notification&) { ++posted; });
    const std::optional<FakeRequest> sent = upload();
    ASSERT_TRUE(sent);
    const QJsonObject body = sent->json;
    for (const auto& [key, value] : QList<std::pair<QString, qint64>>{{"sid", 1001},
                                                                      {"id", 0},
                                                                      {"traceid", 0},
                                                                      {"brandid", 3},
                                                                      {"seriesid", 301},
                                                                      {"specid", 3011},
                                                                      {"TIMEOUT", 600}}) {
        // The type needs its own check: toInteger() gives 0 for a missing key or a quoted number,
        // which would pass for "id" and "traceid", where 0 is expected.
        EXPECT_TRUE(body[key].isDouble()) << key.toStdString();
        EXPECT_EQ(body[key].toInteger(), value) << key.toStdString();
    }
    EXPECT_EQ(body["vin"].toString(), QStringLiteral("LSVAB12C3D4E56789"));
    EXPECT_EQ(body["customerphone"].toString(), QStringLiteral("13912345678"));
    EXPECT_EQ(body["dealtime"].toString(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(body["brandname"].toString(), QStringLiteral("北辰汽车"));
    EXPECT_EQ(body["seriesname"].toString(), QStringLiteral("北辰朔风"));
    EXPECT_EQ(body["specname"].toString(), QStringLiteral("2015款 1.6L 手动舒适型"));
    // Without a photo the key is left out altogether, not sent with an empty value.
    EXPECT_FALSE(body.contains("filestream"));
    EXPECT_EQ(host->heard, QStringList{"success"});
    EXPECT_EQ(promptText(), QStringLiteral("上传成功"));
    EXPECT_EQ(posted, 1);
}

TEST_F(DealForm, APickedPhotoIsScaledShownAndSentAsTheBase64OfItsJpeg) {
    // Set before the form opens; this is the picture the album choice below hands back.
    albumPicture = TestPictures::bill(QSize(3000, 2000));
    open();
    fillIn();
    EXPECT_FALSE(form->billCell()->btnBillImg()->isUserInteractionEnabled()) << "nothing to zoom yet";
    Finger::tap(form->billCell());
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_form_photo_sheet")).isEmpty());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("从手机相册选择")));
    // The long side goes from 3000 to 1024, and the short one to 2000 * 1024 / 3000 = 682.67, cut
    // to 682.
    ASSERT_EQ(form->billImage().size(), QSize(1024, 682));
    EXPECT_EQ(form->billCell()->imgBill()->image().size(), QSizeF(1024, 682));
    EXPECT_TRUE(form->billCell()->btnBillImg()->isUserInteractionEnabled());
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_form_photo_row")).isEmpty());

    Finger::tap(form->billCell()->btnBillImg());
    ASSERT_TRUE(ZoomImageViewController::shareInstance().scrollViewBackground());
    // The viewer shows a square as wide as the window, centred in its height: (568 - 320) / 2 =
    // 124 from the top.
    EXPECT_EQ(ZoomImageViewController::shareInstance().imgView()->frame(),
              QRectF(0, (568 - 320) / 2.0, 320, 320));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_form_zoom_viewer")).isEmpty());
    // y = 40 is above the picture, which starts at 124, so the tap lands on the background and
    // closes the viewer.
    Finger::tap(ZoomImageViewController::shareInstance().scrollViewBackground(), QPointF(160, 40));
    EXPECT_FALSE(ZoomImageViewController::shareInstance().scrollViewBackground());

    // The expected text comes from the form's own encoder, so it shows that the kept image is the
    // one sent. The size check on the decoded photo below does not depend on that comparison.
    const QString expected = ClinchDealViewController::encodeBillImage(form->billImage());
    const std::optional<FakeRequest> sent = upload();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->json["filestream"].toString(), expected);
    const QImage photo = sentPhoto(*sent);
    EXPECT_EQ(photo.size(), QSize(1024, 682));
}

TEST_F(DealForm, ABillPhotoFromTheAlbumIsCroppedToASquareFirst) {
    const AlbumSteps::OnePictureAlbum album(TestPictures::bill(QSize(1600, 1200)),
                                            QStringLiteral("bill.png"));
    ASSERT_TRUE(album.holdsThePicture());
    // With the source emptied the pick goes through the album's own screens, where a picture is
    // tapped and then cropped, instead of being answered at once.
    ImagePicker::setSource({});
    open();
    Finger::tap(form->billCell());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("从手机相册选择")));
    ASSERT_TRUE(AlbumSteps::tapPicture(&window, 0));
    ASSERT_NE(AlbumSteps::waitForCrop(&window), nullptr);
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_form_photo_crop")).isEmpty());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("选取")));
    ASSERT_TRUE(waitFor([this] { return !form->billImage().isNull(); }));
    // Without the crop, 1600 x 1200 would be scaled to 1024 x 768, so the square proves that the
    // crop came before the scaling.
    EXPECT_EQ(form->billImage().size(), QSize(1024, 1024));
    EXPECT_EQ(form->billCell()->imgBill()->image().size(), QSizeF(1024, 1024));
}

TEST_F(DealForm, PhotosAreScaledToALongSideOfAtMost1024) {
    const struct {
        QSize picked;
        QSize kept;
    } cases[] = {
        {{3000, 2000}, {1024, 682}}, {{800, 600}, {800, 600}},   {{2048, 2048}, {1024, 1024}},
        {{2000, 3000}, {682, 1024}}, {{1024, 100}, {1024, 100}},
    };
    for (const auto& one : cases) {
        QImage picture(one.picked, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        EXPECT_EQ(ClinchDealViewController::scaledBillImage(picture).size(), one.kept)
            << one.picked.width() << "x" << one.picked.height();
    }
}

TEST_F(DealForm, ACancelledPickChangesNothingAndWithoutACameraTheAlertShows) {
    // Installed before the form opens, so the alert about the camera is recorded and can be read
    // back below.
    auto alerts = RecordingAlertPresenter::install();
    open();
    Finger::tap(form->billCell());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("从手机相册选择")));
    EXPECT_TRUE(form->billImage().isNull()) << "the album answered with no picture";
    Finger::tap(form->billCell());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("拍照")));
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].alert.message, QStringLiteral("设备不支持拍照功能"));
    EXPECT_EQ(alerts->shown[0].alert.buttons, QStringList{"知道了"});
    Finger::tap(form->billCell());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("取消")));
    // Still one alert, the camera's: cancelling the sheet adds none.
    EXPECT_EQ(alerts->shown.size(), 1);
    EXPECT_TRUE(form->billImage().isNull());
    // Takes the recorder out again, as the current presenter is set through a static call and
    // would stay for later tests.
    AlertPresenter::setCurrent(nullptr);
}

TEST_F(DealForm, AFailedUploadKeepsEveryInput) {
    open();
    fillIn();
    // The server answers with an error of its own, so this failure comes after the input checks
    // have passed. Its message must reach the host unchanged, and the prompt stays for 3 seconds,
    // against 2 for a failed input check.
    server.setFault("updateorinserttracerecord", FakeFault::refusal(1, QStringLiteral("车架号已登记")));
    ASSERT_TRUE(upload());
    EXPECT_EQ(host->heard, QStringList{"fail with prompt '车架号已登记'"});
    EXPECT_EQ(ZRPrompt::shareInstance().currentPromptInfo()->showForTime, 3);
    EXPECT_EQ(form->customerName(), QStringLiteral("李娜"));
    EXPECT_EQ(vinField()->text(), QString::fromLatin1(kVin));
    EXPECT_EQ(dateText(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(carText(), QStringLiteral("2015款 1.6L 手动舒适型"));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_form_error")).isEmpty());
}

TEST_F(DealForm, AStoredDealFillsTheRowsOpensItsPhotoAndIsChangedByItsIds) {
    // withData() passes on what the lambda returns, here the id given to the new deal, which the
    // detail request and the upload need later.
    const qint64 dealId = server.withData([](FakeData& data) {
        FakeDeal deal;
        deal.id = data.nextId();
        deal.salesId = 1001;
        deal.customerPhone = QStringLiteral("13912345678");
        deal.vin = QStringLiteral("LFV2A21K0F3123456");
        deal.brandId = 2;
        deal.brandName = QStringLiteral("岳川汽车");
        deal.seriesId = 201;
        deal.seriesName = QStringLiteral("岳川青岚");
        deal.specId = 2011;
        deal.specName = QStringLiteral("2015款 2.0T 自动豪华型");
        deal.dealDate = QStringLiteral("2026-11-20");
        deal.photoUrl = QStringLiteral("http://127.0.0.1/none.jpg");
        data.deals.append(deal);
        return deal.id;
    });
    server.addFile("/bills/stored.png", TestPictures::png(QColor(220, 180, 60), QSize(300, 200)),
                   "image/png");
    // Points the deal just appended, the last in the list, at the picture the server now holds, so
    // the row has a real photo to load.
    server.withData(
        [&](FakeData& data) { data.deals.last().photoUrl = server.baseUrl() + "/bills/stored.png"; });

    open(ClinchDealTableViewTypes::ClinchDealTableViewTypeTraceRecord);
    std::optional<DealSuccessData> stored;
    // The failure callback does nothing, so a refused request shows up as the wait below running
    // out.
    RKSHttpRequestCustomer::getDealSuccessDetailWithID(
        dealId, [&](const DealSuccessData& deal) { stored = deal; }, [](const QString&) {});
    ASSERT_TRUE(waitFor([&] { return stored.has_value(); }));
    form->setIsEdit(true);
    form->setCustomerName(QStringLiteral("李娜"));
    form->setCustomerPhoneNum(stored->phonenumber);
    form->setDealDate(stored->dealtime);
    form->setPhotourl(stored->photourl);
    form->setBrandid(stored->brandid);
    form->setBrandname(stored->brandname);
    form->setSeriesid(stored->seriesid);
    form->setSeriesname(stored->seriesname);
    form->setSpecid(stored->specid);
    form->setSpecname(stored->specname);
    form->setVin(stored->vin);
    // The setters come first and the reload last, so that the rows are built from the complete set
    // of values.
    form->customTableView()->reloadData();

    EXPECT_EQ(vinField()->text(), QStringLiteral("LFV2A21K0F3123456"));
    EXPECT_EQ(dateText(), QStringLiteral("2026-11-20"));
    EXPECT_EQ(carText(), QStringLiteral("2015款 2.0T 自动豪华型"));
    // The photo is fetched by its address and arrives later. 300 x 200 is the size of the stored
    // picture, which tells it from any placeholder.
    ASSERT_TRUE(waitFor([this] { return form->billCell()->imgBill()->image().size() == QSizeF(300, 200); }));
    EXPECT_TRUE(form->billCell()->btnBillImg()->isUserInteractionEnabled());
    Finger::tap(form->billCell()->btnBillImg());
    ASSERT_TRUE(ZoomImageViewController::shareInstance().imgView());
    EXPECT_EQ(ZoomImageViewController::shareInstance().imgView()->image().size(), QSizeF(300, 200));
    // The viewer is a shared instance, so it is closed here and does not stay open over the upload
    // that follows.
    ZoomImageViewController::shareInstance().hide();

    // The deal's own id and a trace id go out in place of the zeros used for a new deal.
    const std::optional<FakeRequest> sent = upload(dealId, 777);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->json["id"].toInteger(), dealId);
    EXPECT_EQ(sent->json["traceid"].toInteger(), 777);
    EXPECT_FALSE(sent->json.contains("filestream")) << "the stored photo shown is not sent again";
    EXPECT_EQ(host->heard, QStringList{"success"});
}

TEST_F(DealForm, TheWaitingPromptCoversThePhotoEncodingAndTheRequest) {
    albumPicture = TestPictures::bill(QSize(1600, 1200));
    open();
    fillIn();
    Finger::tap(form->billCell());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("从手机相册选择")));
    // Holding the request gives the test a stretch in which the answer is certain not to have
    // come, so the waiting prompt can be checked at two separate moments.
    server.setFault("updateorinserttracerecord", FakeFault::hold());
    form->uploadDealInfoWithId(0, 0);
    ASSERT_TRUE(ZRPrompt::shareInstance().currentPromptInfo());
    EXPECT_EQ(ZRPrompt::shareInstance().currentPromptInfo()->type, ZRPromptTypes::WaitingViewFull)
        << "up before the photo is encoded";
    // A held request has already been encoded and sent, so the prompt is now checked a second
    // time, during the request itself.
    ASSERT_TRUE(waitFor([this] { return server.heldCount("updateorinserttracerecord") == 1; }));
    EXPECT_EQ(ZRPrompt::shareInstance().currentPromptInfo()->type, ZRPromptTypes::WaitingViewFull);
    // The host must hear nothing until the server has answered; success may be reported after the
    // release below.
    EXPECT_TRUE(host->heard.isEmpty());
    server.releaseHeld("updateorinserttracerecord");
    ASSERT_TRUE(waitFor([this] { return !host->heard.isEmpty(); }));
    EXPECT_EQ(host->heard, QStringList{"success"});
    EXPECT_EQ(promptText(), QStringLiteral("上传成功"));
}
