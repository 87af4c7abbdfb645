// The process the deal kill test starts and kills: the salesperson signs in through the API
// server the settings name (ZELVARO_CONFIG, the account in ZELVARO_CRASH_ACCOUNT as
// "phone password"), fills the quick-record deal form (customer, VIN, date, car), picks a bill
// photo, presses "提交" at once and says "pressed" on its output, then waits to be killed.
//
//   deal_submit_workload HOME NAME PHONE VIN
//
// The deal is in the salesperson's file, photo and all, once "提交" is pressed, so the test may
// kill it at any moment after that.

#include "ChildSession.h"
#include "deals/ClinchDealViewController.h"
#include "deals/ClinchDealDelegate.h"
#include "deals/ClinchDealTableViewType.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using ChildSession::signIn;

namespace {

class Host : public ViewController, public ClinchDealDelegate {
public:
    void uploadDealInfoSuccess() override {}
    void uploadDealInfoFail() override {
        const std::optional<ZRPromptEntity> prompt = ZRPrompt::shareInstance().currentPromptInfo();
        std::fprintf(stderr, "the deal was not recorded: %s\n",
                     prompt ? qPrintable(prompt->subInfo.toString()) : "no prompt");
    }
};

QImage billPhoto() {
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QPainter painter(&photo);
    painter.fillRect(QRect(100, 100, 1400, 200), Qt::darkBlue);
    painter.fillRect(QRect(100, 500, 900, 500), Qt::darkGreen);
    return photo;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: deal_submit_workload HOME NAME PHONE VIN\n");
        return 2;
    }
    Paths::setHome(QString::fromLocal8Bit(argv[1]));
    if (!signIn()) {
        std::fprintf(stderr, "cannot sign in\n");
        return 1;
    }
    Window window;
    auto* host = new Host;
    window.setRootViewController(new BaseNavigationController(host));
    window.makeKeyAndVisible();
    auto* form = new ClinchDealViewController(QSizeF(320, 400), host);
    form->setDelegate(host);
    form->setClinchDealTableViewType(ClinchDealTableViewTypes::ClinchDealTableViewTypeQuickRecord);
    host->view()->addSubview(form->customTableView());
    form->customTableView()->reloadData();
    window.layoutIfNeeded();
    if (!form->carNumberCell()) {
        std::fprintf(stderr, "the form shows no rows\n");
        return 1;
    }
    form->selectedCustomer(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]), 0);
    form->setVin(QString::fromLatin1(argv[4]));
    form->setDealDate(QStringLiteral("2026-12-01"));
    form->selectedBrandID(3, QStringLiteral("北辰汽车"), 301, QStringLiteral("北辰朔风"), 3011,
                          QStringLiteral("2015款 1.6L 手动舒适型"));
    form->customTableView()->reloadData();
    window.layoutIfNeeded();
    form->billImagePicked(billPhoto());
    form->uploadDealInfoWithId(0, 0);
    std::printf("pressed\n");
    std::fflush(stdout);
    return app.exec();
}
