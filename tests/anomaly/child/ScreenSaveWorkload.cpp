// The process the screen-save kill test starts and kills: the salesperson signs in through the
// API server the settings name (ZELVARO_CONFIG, the account in ZELVARO_CRASH_ACCOUNT as
// "phone password"), opens one of the screens that send typed input, fills it in, presses its
// "保存" (or its check), writes "saved" on its standard output and waits to be killed.
//
//   screen_save_workload HOME SCREEN TEXT CID NAME
//
// SCREEN is one of customerProfile, smsTemplate, purchaseCode, invoice, ownProfile; TEXT goes
// into the screen's main field (the customer's QQ, the template, the code, the VIN, the
// salesperson's name); CID and NAME are the customer whose profile is edited.

#include "ChildSession.h"
#include "account/EditeProfileViewController.h"
#include "data/net/UserDefaultOperation.h"
#include "deals/AddPiaoJuController.h"
#include "deals/CameStoreViewController.h"
#include "deals/TDController.h"
#include "deals/verificationCodeCell.h"
#include "detail/AddCustomer.h"
#include "detail/AddOrEditTemplateViewController.h"
#include "detail/CustomerDetailEntity.h"
#include "detail/CustomerDetailOpeners.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QImage>

#include <cstdio>

namespace {

QImage photo() {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    return picture;
}

// Opens the screen on `stack`, fills it in with `text` and presses its send; false for an
// unknown screen.
bool fillAndSend(BaseNavigationController* stack, const QString& screen, const QString& text, char** argv) {
    if (screen == QLatin1String("customerProfile")) {
        CustomerDetailEntity customer;
        customer.cid = QByteArray(argv[4]).toLongLong();
        customer.name = QString::fromUtf8(argv[5]);
        auto* form = static_cast<AddCustomer*>(CustomerDetailOpeners::profileForm(customer));
        stack->pushViewController(form, false);
        form->txfQQNumber()->setText(text);
        form->doneButtonClicked();
    } else if (screen == QLatin1String("smsTemplate")) {
        auto* editor = static_cast<AddOrEditTemplateViewController*>(CustomerDetailOpeners::templateEditor());
        stack->pushViewController(editor, false);
        editor->TxfContent()->setText(text);
        editor->navRightItemPressed();
    } else if (screen == QLatin1String("purchaseCode")) {
        auto* check = static_cast<TDController*>(CustomerDetailOpeners::purchaseCodeCheck());
        stack->pushViewController(check, false);
        // The code rows are made when the table lays them out.
        while (!check->cameStoreController()->vcell()) {
            stack->view()->layoutIfNeeded();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        check->cameStoreController()->vcell()->txfCode()->setText(text);
        check->cameStoreController()->enterVerificationCodeCallBack();
    } else if (screen == QLatin1String("invoice")) {
        auto* invoice = new AddPiaoJuController;
        stack->pushViewController(invoice, false);
        invoice->chejiahaoTextField()->setText(text);
        invoice->gouchemaTextField()->setText(QStringLiteral("AB12CD34EF"));
        invoice->imagePicked(photo());
        invoice->saveBtnPressed();
    } else if (screen == QLatin1String("ownProfile")) {
        auto* editor = new EditeProfileViewController;
        stack->pushViewController(editor, false);
        editor->nameTextField()->setText(text);
        editor->save();
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: screen_save_workload HOME SCREEN TEXT CID NAME\n");
        return 2;
    }
    Paths::setHome(QString::fromLocal8Bit(argv[1]));
    if (!ChildSession::signIn()) {
        std::fprintf(stderr, "cannot sign in\n");
        return 1;
    }
    UserDefaultOperation::setIsFirstLoad(false);
    Window window;
    auto* stack = new BaseNavigationController(new ViewController);
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    if (!fillAndSend(stack, QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]), argv)) {
        std::fprintf(stderr, "unknown screen\n");
        return 2;
    }
    std::printf("saved\n");
    std::fflush(stdout);
    return app.exec();
}
