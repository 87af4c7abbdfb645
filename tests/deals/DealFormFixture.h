#pragma once

#include "DealScreensFixture.h"
#include "deals/BillTableViewCell.h"
#include "deals/ClinchDealViewController.h"
#include "deals/TextTableViewCell.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/TextField.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/base/CommonControl.h"
#include "support/Finger.h"
#include "support/KeptDealOf.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringList>

// A screen embedding the deal form as the deal screens do; it writes down what the form tells
// it, with the prompt showing at that moment.
class DealFormHost : public ViewController, public ClinchDealDelegate {
public:
    explicit DealFormHost(ClinchDealTableViewType type) : type_(type) {}

    void uploadDealInfoSuccess() override { heard << QStringLiteral("success"); }
    void uploadDealInfoFail() override {
        const std::optional<ZRPromptEntity> prompt = ZRPrompt::shareInstance().currentPromptInfo();
        heard << QStringLiteral("fail with prompt '%1'").arg(prompt ? prompt->subInfo.toString() : QString());
    }

    ClinchDealViewController* form = nullptr;
    QStringList heard;

protected:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(Qt::white);
        navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("记录成交")));
        form = new ClinchDealViewController(QSizeF(320, 400), this);
        form->setDelegate(this);
        form->setClinchDealTableViewType(type_);
        view()->addSubview(form->customTableView());
        form->customTableView()->setFrame(QRectF(0, 5, view()->bounds().width(), 400));
    }

private:
    ClinchDealTableViewType type_;
};

// The deal form in a host of its own, the demo salesperson signed in. The album holds one
// picture that a test sets; there is no camera.
class DealFormFixture : public DealScreensFixture {
protected:
    static constexpr const char* kVin = "LSVAB12C3D4E56789";

    void SetUp() override {
        DealScreensFixture::SetUp();
        ImagePicker::setSource({[](ImagePicker::SourceType type) { return type == ImagePicker::SourceType::PhotoLibrary; },
                                [this](ImagePicker::SourceType, ImagePicker::Picked picked) { picked(albumPicture); }});
    }

    void TearDown() override {
        ImagePicker::setSource({});
        DealScreensFixture::TearDown();
    }

    void open(ClinchDealTableViewType type = ClinchDealTableViewTypes::ClinchDealTableViewTypeQuickRecord) {
        host = new DealFormHost(type);
        stack = new BaseNavigationController(host);
        show(stack);
        form = host->form;
    }

    TextField* vinField() const { return form->carNumberCell()->txfContent(); }
    QString dateText() const { return form->dateCell()->txfContent()->text(); }
    QString carText() const { return form->carCell()->txfContent()->text(); }

    // Everything but the photo, as the pickers would leave it.
    void fillIn(const QString& vin = QString::fromLatin1(kVin)) {
        form->selectedCustomer(QStringLiteral("李娜"), QStringLiteral("13912345678"), 0);
        Ui::typeInto(vinField(), vin);
        form->setDealDate(QStringLiteral("2026-12-01"));
        form->selectedBrandID(3, QStringLiteral("北辰汽车"), 301, QStringLiteral("北辰朔风"), 3011,
                              QStringLiteral("2015款 1.6L 手动舒适型"));
        form->customTableView()->reloadData();
    }

    // Uploads and waits for the host to hear the outcome; answers what the server was sent.
    std::optional<FakeRequest> upload(qint64 id = 0, qint64 traceId = 0) {
        server.clearReceivedRequests();
        const qsizetype before = host->heard.size();
        form->uploadDealInfoWithId(id, traceId);
        EXPECT_TRUE(waitFor([&] { return host->heard.size() > before; }));
        return server.lastRequest("updateorinserttracerecord");
    }

    static QImage sentPhoto(const FakeRequest& request) {
        QByteArray jpeg = QByteArray::fromBase64(request.json["filestream"].toString().toLatin1());
        QBuffer buffer(&jpeg);
        return QImageReader(&buffer, "JPEG").read();
    }

    QImage albumPicture;
    DealFormHost* host = nullptr;
    BaseNavigationController* stack = nullptr;
    ClinchDealViewController* form = nullptr;
};
