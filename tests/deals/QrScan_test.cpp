/*
 * Drives the deals scan screen against a fake server: drawn frames are read for a QR code, the
 * text after a marker goes to verifyclientcode, and the outcome decides whether the reader is
 * popped or scans on. The fixture supplies the frame source and watches it, so a test can choose
 * when frames arrive. open() must come before openReader(), which sets the `reader` and `source`
 * used afterwards. Message times are checked by advancing the clock to just before and just after
 * the expected end. The later tests use the code and phone fields of the same screen.
 */
#include "DealScreensFixture.h"
#include "deals/TDViewController.h"
#include "deals/TwoDimensionalCodeControllerNew.h"
#include "deals/ZBarReaderViewControllerEx.h"
#include "deals/queryCodeCell.h"
#include "deals/verificationCodeCell.h"
#include "fakeserver/FakeSalesHistory.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/FileFrameSource.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "support/FieldEdits.h"
#include "support/Finger.h"
#include "support/QrPictures.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using FieldEdits::deleting;
using FieldEdits::pasting;
using FieldEdits::typing;

// A scanned text is a purchase code if it holds this marker; what follows the first occurrence is
// sent.
const QString kMarker = QStringLiteral("MRVNDEALER_");

// Camera frames from pictures, with a torch.
class TorchFrames : public FileFrameSource {
public:
    using FileFrameSource::FileFrameSource;
    // Reporting a torch and storing its state lets a test compare the screen's label with what the
    // source was really told.
    bool hasTorch() const override { return true; }
    bool isTorchOn() const override { return torch; }
    void setTorchOn(bool on) override { torch = on; }

    bool torch = false;
};

// A frame holding the QR code of `text`, well inside the reader's crop.
QImage frameWith(const QString& text, int module = 3, QPoint at = {230, 170}) {
    // The default size and place are readable ones; a test that wants a miss passes its own point.
    return QrPictures::frame(QrPictures::code(text, module), QSize(640, 480), at);
}

// `reader` and `source` are QPointers because a popped reader can be deleted while the test still
// runs. They then turn null instead of dangling.
class QrScan : public DealScreensFixture {
protected:
    void SetUp() override {
        DealScreensFixture::SetUp();
        // `frames` is copied when the maker is called, not when it is set, so each opening gets
        // its own pictures. Ownership leaves with the returned pointer; `source` only watches the
        // object.
        ZBarReaderViewControllerEx::setFrameSourceMaker([this] {
            auto made = std::make_unique<TorchFrames>(frames);
            source = made.get();
            return made;
        });
    }

    void TearDown() override {
        // The maker captures this fixture, so it has to be dropped before the fixture goes away.
        ZBarReaderViewControllerEx::setFrameSourceMaker({});
        DealScreensFixture::TearDown();
    }

    void open() {
        screen = new TDViewController;
        stack = new BaseNavigationController(screen);
        show(stack);
    }

    // Presses the scan row with the camera showing `pictures`.
    void openReader(const QList<QImage>& pictures) {
        // Set before the tap, since the tap leads to the maker that copies the list.
        frames = pictures;
        Finger::tap(screen->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
        ASSERT_TRUE(waitFor([this] { return readerOnTop(); }));
        reader = screen->twoDimensionalCodController()->reader();
        // Lays the pushed screen out now, so that taps on its buttons meet their final positions.
        window.layoutIfNeeded();
    }

    bool readerOnTop() const {
        // The cast tells the reader from the scan screen, which is on top again after a pop.
        return qobject_cast<ZBarReaderViewControllerEx*>(stack->topViewController()) != nullptr;
    }

    // Offers frames until `done` holds.
    bool scanUntil(const std::function<bool()>& done) {
        return waitFor([&] {
            // Each poll offers at most one frame, and none once the source has stopped or been
            // deleted. A test can therefore go on waiting for a message or a request after the
            // reader has stopped scanning.
            if (source && source->isRunning()) {
                source->deliverNext();
            }
            return done();
        });
    }

    // Counts requests rather than keeping a flag, so a test can also prove that a code was not
    // sent twice.
    qsizetype verifyRequests() const { return server.receivedRequests("verifyclientcode").size(); }

    QList<QImage> frames;
    QPointer<TorchFrames> source;
    TDViewController* screen = nullptr;
    BaseNavigationController* stack = nullptr;
    QPointer<ZBarReaderViewControllerEx> reader;
};

struct ScanCase {
    // Shown by PrintTo when a case fails; `text` goes into the QR code and `sent` is the code
    // parameter expected at the server.
    const char* what;
    QString text;
    QString sent;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as ScanCase.
void PrintTo(const ScanCase& value, std::ostream* out) {
    *out << value.what;
}

class ScannedTexts : public QrScan, public testing::WithParamInterface<ScanCase> {};

} // namespace

TEST_F(QrScan, WithoutACameraTheReaderSaysSoAndKnowItLeavesIt) {
    // Replaces the fixture's maker before the screen opens. A default QCameraDevice stands for no
    // device, so the real camera source is exercised without hardware. openReader() is not used
    // here because there are no pictures to offer.
    ZBarReaderViewControllerEx::setFrameSourceMaker(
        [] { return std::make_unique<CameraFrameSource>(QCameraDevice()); });
    open();
    Finger::tap(screen->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
    ASSERT_TRUE(waitFor([this] { return readerOnTop(); }));
    ASSERT_TRUE(waitFor([this] { return Ui::shows(&window, "未检测到摄像头"); }));
    // The reader is on top and showing its message, yet the source must not have been started.
    EXPECT_FALSE(screen->twoDimensionalCodController()->reader()->frameSource()->isRunning());
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_qr_reader_no_camera")).isEmpty());
    ASSERT_TRUE(Ui::press(&window, "知道了"));
    ASSERT_TRUE(waitFor([this] { return stack->topViewController() == screen; }));
    EXPECT_EQ(verifyRequests(), 0);
}

TEST_P(ScannedTexts, TheServerGetsTheCodeAfterTheFirstMarker) {
    open();
    openReader({frameWith(GetParam().text)});
    // Waits for the request itself, not for a message, because these codes get different answers
    // and only what was sent matters here.
    ASSERT_TRUE(scanUntil([this] { return verifyRequests() == 1; }));
    EXPECT_EQ(server.lastRequest("verifyclientcode")->param("code"), GetParam().sent);
    EXPECT_EQ(server.lastRequest("verifyclientcode")->param("sid"), QStringLiteral("1001"));
}

// The cut is made at the first marker and nowhere else: "x", marker, "AB", marker, "CD" gives
// "AB", marker, "CD". With nothing after the marker the request still goes out, carrying an empty
// code, so that case differs from a text with no marker at all.
INSTANTIATE_TEST_SUITE_P(
    Codes, ScannedTexts,
    testing::Values(ScanCase{"marker in the middle", "https://dealer.test/buy/" + kMarker + "AB12CD34EF",
                             "AB12CD34EF"},
                    ScanCase{"marker at the start", kMarker + FakeSalesHistory::kDemoPurchaseCode,
                             FakeSalesHistory::kDemoPurchaseCode},
                    ScanCase{"a second marker stays in the code", "x" + kMarker + "AB" + kMarker + "CD",
                             "AB" + kMarker + "CD"},
                    ScanCase{"Chinese text before the marker",
                             "星驰汽车 北辰店 购车码" + kMarker + "ZX3K9P2M7Q", "ZX3K9P2M7Q"},
                    ScanCase{"marker at the very end", "华岳购车" + kMarker, ""}));

TEST_F(QrScan, AnAcceptedCodeShowsTheServersMessageForOneSecondAndPopsTheReader) {
    open();
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_qr_verify_screen")).isEmpty());
    // Upright, with the code in the middle of the drawn frame.
    openReader({QrPictures::frame(QrPictures::code(kMarker + FakeSalesHistory::kDemoPurchaseCode, 4),
                                  QSize(480, 640), {174, 163})});
    // One frame is delivered by hand so that the preview has a picture before the screenshot; the
    // scan then goes on below.
    source->deliverNext();
    ASSERT_TRUE(waitFor([this] { return !reader->previewView()->image().isNull(); }));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_qr_reader")).isEmpty());
    ASSERT_TRUE(scanUntil([] { return promptText() == QStringLiteral("验证成功"); }));
    // The reader is popped while the message is still up, so the message must not depend on the
    // reader's life.
    EXPECT_TRUE(waitFor([this] { return stack->topViewController() == screen; }));
    EXPECT_EQ(verifyRequests(), 1);
    // The clock stands at 0.9 s here and at 1.1 s after the next step, which brackets the one
    // second.
    Clock::advance(0.9);
    EXPECT_EQ(promptText(), QStringLiteral("验证成功"));
    Clock::advance(0.2);
    EXPECT_TRUE(promptText().isEmpty());
}

TEST_F(QrScan, ARefusedCodeShowsItsMessageForTwoAndAHalfSecondsAndTheReaderStaysAndReadsAgain) {
    open();
    openReader({frameWith(kMarker + "AB12CD34EF")});
    ASSERT_TRUE(scanUntil([] { return promptText() == QStringLiteral("客户识别码错误"); }));
    EXPECT_TRUE(readerOnTop());
    EXPECT_FALSE(reader->isScanning()) << "no second request while the message shows";
    // Frames are pushed directly, without the isRunning() check in scanUntil(), to show that even
    // delivered frames lead to no second request while the message is up.
    for (int i = 0; i < 5; ++i) {
        source->deliverNext();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(verifyRequests(), 1);
    // 2.4 s is just inside the two and a half seconds and 2.6 s just past them. Scanning resumes
    // with the end of the message, not earlier.
    Clock::advance(2.4);
    EXPECT_EQ(promptText(), QStringLiteral("客户识别码错误"));
    Clock::advance(0.2);
    EXPECT_TRUE(promptText().isEmpty());
    EXPECT_TRUE(reader->isScanning());
    // The same picture has to be read once more: the reader must not remember a refused code and
    // skip it.
    ASSERT_TRUE(scanUntil([this] { return verifyRequests() == 2; }));
    EXPECT_TRUE(readerOnTop());
}

TEST_F(QrScan, ATextWithoutTheMarkerIsInvalidForOneSecondPopsAndSendsNothing) {
    open();
    // The text looks like a purchase code to a person, but without the marker it is rejected on
    // the device and no request is made.
    openReader({frameWith(QStringLiteral("星驰购车码 AB12CD34EF"))});
    ASSERT_TRUE(scanUntil([] { return promptText() == QStringLiteral("购车码无效"); }));
    EXPECT_TRUE(waitFor([this] { return stack->topViewController() == screen; }));
    EXPECT_EQ(verifyRequests(), 0);
    Clock::advance(0.9);
    EXPECT_EQ(promptText(), QStringLiteral("购车码无效"));
    Clock::advance(0.2);
    EXPECT_TRUE(promptText().isEmpty());
}

TEST_F(QrScan, AFrameWhoseStillRescanFindsNoCodeIsInvalidAndSendsNothing) {
    open();
    openReader({frameWith(kMarker + "AB12CD34EF")});
    auto* scanner = screen->twoDimensionalCodController();
    // Hands the picker callback a frame drawn from a null code image. The live scan and the rescan
    // of the still can disagree, and this covers a still that holds no code without having to
    // provoke such a disagreement.
    scanner->imagePickerControllerDidFinishPickingMedia(reader,
                                                        QrPictures::frame(QImage(), QSize(640, 480), {}));
    ASSERT_TRUE(waitFor([] { return promptText() == QStringLiteral("购车码无效"); }));
    EXPECT_TRUE(waitFor([this] { return stack->topViewController() == screen; }));
    EXPECT_EQ(verifyRequests(), 0);
}

TEST_F(QrScan, ACodeOutsideTheCropIsNeverRead) {
    open();
    // Placed at the top edge, y = 0, and drawn with smaller modules so that it lies outside the
    // crop.
    const QImage outside = frameWith(kMarker + "OUTSIDE001", 2, {250, 0});
    const QImage inside = frameWith(kMarker + FakeSalesHistory::kDemoPurchaseCode);
    // The outside frames come first. Were one of them read, the first request would carry
    // OUTSIDE001 and the comparison below would fail.
    openReader({outside, outside, outside, inside});
    ASSERT_TRUE(scanUntil([this] { return verifyRequests() == 1; }));
    EXPECT_EQ(server.lastRequest("verifyclientcode")->param("code"), FakeSalesHistory::kDemoPurchaseCode);
}

TEST_F(QrScan, TheTorchLabelFollowsTheTorch) {
    open();
    openReader({frameWith(kMarker + "AB12CD34EF")});
    auto* scanner = screen->twoDimensionalCodController();
    // The label names what a press will do, not the current state: "开灯" (light on) while the torch
    // is off, "关灯" (light off) while it is on.
    EXPECT_EQ(scanner->bottomLabel()->text(), QStringLiteral("开灯"));
    Finger::tap(scanner->torchButton());
    // Source, reader and label are checked separately, since each could change without the others.
    EXPECT_TRUE(source->torch);
    EXPECT_TRUE(reader->torchMode());
    EXPECT_EQ(scanner->bottomLabel()->text(), QStringLiteral("关灯"));
    Finger::tap(scanner->torchButton());
    EXPECT_FALSE(source->torch);
    EXPECT_EQ(scanner->bottomLabel()->text(), QStringLiteral("开灯"));
}

// Pressing the scan row again, at once after the back button (the popped reader is about to
// be let go) or after the popped reader has gone, shows a reader that stays and reads.
class ReaderAgain : public QrScan, public testing::WithParamInterface<bool> {};

TEST_P(ReaderAgain, TheReaderComesBackAfterItWasPopped) {
    const bool letThePoppedReaderGo = GetParam();
    open();
    openReader({frameWith(QStringLiteral("no marker here"))});
    // A separate pointer is needed because the second openReader() overwrites `reader`.
    QPointer<ZBarReaderViewControllerEx> popped = reader;
    Finger::tap(reader->navigationItem()->leftBarButtonItem()->customView());
    ASSERT_EQ(stack->topViewController(), screen);
    if (letThePoppedReaderGo) {
        ASSERT_TRUE(waitFor([&popped] {
            // Deferred deletions are flushed by hand, as processEvents() does not deliver them by
            // itself.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return popped.isNull();
        }));
    } else {
        // The deletion must still be pending here; otherwise this case would be the same as the
        // other one.
        ASSERT_FALSE(popped.isNull());
    }
    openReader({frameWith(kMarker + FakeSalesHistory::kDemoPurchaseCode)});
    QPointer<ZBarReaderViewControllerEx> shown = reader;
    // Several rounds let any pending deletion run. Had the popped reader been pushed again, its
    // old deletion would now destroy the reader on top.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_FALSE(shown.isNull()) << "the reader on top is never deleted under the stack";
    EXPECT_TRUE(popped.isNull()) << "the popped reader is let go, not pushed again";
    ASSERT_TRUE(readerOnTop());
    ASSERT_TRUE(scanUntil([this] { return verifyRequests() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(PressedAgain, ReaderAgain, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Names the two cases in the test output in place of the bare 0 and
                             // 1.
                             return info.param ? std::string("AfterThePoppedReaderWent")
                                               : std::string("AtOnce");
                         });

struct EditCase {
    const char* what;
    // Row 1 picks the purchase code field; the other value in use, 2, picks the phone field.
    int row;
    const char* before;
    std::function<void(TextField*)> edit;
    const char* after;
};

void PrintTo(const EditCase& value, std::ostream* out) {
    *out << value.what;
}

namespace {

class TypingLimits : public QrScan, public testing::WithParamInterface<EditCase> {};

} // namespace

TEST_P(TypingLimits, EachFieldTakesEditsWhileBelowItsLimit) {
    open();
    const EditCase& edit = GetParam();
    TextField* field = edit.row == 1 ? screen->vcell()->txfCode() : screen->qcell()->txfPhoneNum();
    // Sets the starting text directly, so that only the edit under test passes through the typing
    // limit.
    field->setText(QString::fromUtf8(edit.before));
    Finger::tap(field);
    // Moves the caret to the end without selecting; with a selection the edit would replace text
    // instead of adding to it.
    field->editor()->end(false);
    edit.edit(field);
    EXPECT_EQ(field->text(), QString::fromUtf8(edit.after));
}

// The code stops at 10 characters and the phone at 11. A paste is cut, not refused: nine
// characters plus "FGH" keeps the F and drops the rest. Deleting at the limit must work, or a full
// field could not be corrected.
INSTANTIATE_TEST_SUITE_P(
    Edits, TypingLimits,
    testing::Values(EditCase{"an 11th code character is refused", 1, "AB12CD34EF", typing("G"), "AB12CD34EF"},
                    EditCase{"a paste into a code of nine keeps what fits", 1, "AB12CD34E", pasting("FGH"),
                             "AB12CD34EF"},
                    EditCase{"any character may be typed into the code", 1, "", typing("a-1"), "a-1"},
                    EditCase{"a deletion at the limit works", 1, "AB12CD34EF", deleting, "AB12CD34E"},
                    EditCase{"a 12th phone digit is refused", 2, "13800138000", typing("1"), "13800138000"}));

TEST_F(QrScan, AWrongPhoneShowsItsMessageForOneAndAHalfSecondsAndTheButtonIsBackAfterThree) {
    open();
    Ui::typeInto(screen->qcell()->txfPhoneNum(), QStringLiteral("12345"));
    Finger::tap(screen->qcell()->btnQuery());
    EXPECT_EQ(promptText(), QStringLiteral("手机号码错误"));
    EXPECT_FALSE(screen->qcell()->btnQuery()->isEnabled());
    // The message and the button run on separate times. At 1.4 s the message shows, at 1.6 s it is
    // gone with the button still disabled, and at 3.0 s the button is back.
    Clock::advance(1.4);
    EXPECT_EQ(promptText(), QStringLiteral("手机号码错误"));
    Clock::advance(0.2);
    EXPECT_TRUE(promptText().isEmpty());
    EXPECT_FALSE(screen->qcell()->btnQuery()->isEnabled());
    Clock::advance(1.4);
    EXPECT_TRUE(screen->qcell()->btnQuery()->isEnabled());
    // The wrong number is caught on the screen, so the server hears nothing.
    EXPECT_EQ(server.receivedRequests("resendclientcodecps").size(), 0);
}

TEST_F(QrScan, ATypedCodeIsVerifiedWithTheServerForThreeSecondsOfMessage) {
    open();
    Ui::typeInto(screen->vcell()->txfCode(), FakeSalesHistory::kDemoPurchaseCode);
    Finger::tap(screen->vcell()->btnVerification());
    ASSERT_TRUE(waitFor([] { return promptText() == QStringLiteral("验证成功"); }));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_qr_verify_typed")).isEmpty());
    EXPECT_EQ(server.lastRequest("verifyclientcode")->param("code"), FakeSalesHistory::kDemoPurchaseCode);
    EXPECT_TRUE(sentEvents().contains(QStringLiteral("Click_Add_Code")));
    // At 2.9 s the message shows and the button is disabled; at 3.1 s the button can be pressed
    // again.
    Clock::advance(2.9);
    EXPECT_EQ(promptText(), QStringLiteral("验证成功"));
    EXPECT_FALSE(screen->vcell()->btnVerification()->isEnabled());
    Clock::advance(0.2);
    EXPECT_TRUE(screen->vcell()->btnVerification()->isEnabled());
}

TEST_F(QrScan, TheResendSendsThePhoneAndShowsTheAnswerForOneAndAHalfSeconds) {
    open();
    Ui::typeInto(screen->qcell()->txfPhoneNum(), FakeSalesHistory::kDemoBuyerPhone);
    Finger::tap(screen->qcell()->btnQuery());
    // Compares the start of the message only, as the text goes on after it.
    ASSERT_TRUE(waitFor([] { return promptText().startsWith(QStringLiteral("客户识别码已发送至")); }));
    EXPECT_EQ(server.lastRequest("resendclientcodecps")->param("phone"), FakeSalesHistory::kDemoBuyerPhone);
    // 1.6 s is past the message's end, and the further 1.5 s makes 3.1 s, past the button's three
    // seconds.
    Clock::advance(1.6);
    EXPECT_TRUE(promptText().isEmpty());
    Clock::advance(1.5);
    EXPECT_TRUE(screen->qcell()->btnQuery()->isEnabled());
}
