// The process the page-call kill test starts and kills: the salesperson signs in through the
// API server the settings name (ZELVARO_CONFIG, the account in ZELVARO_CRASH_ACCOUNT as
// "phone password"), opens a customer's page and makes a call there, then waits to be killed.
//
//   page_call_workload HOME CID NAME PHONE
//
// The call's record is in the contact queue before its request goes out, so the test may kill
// it as soon as the server holds the request.

#include "ChildSession.h"
#include "customers/CustomerBookEntity.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "detail/CustomerDetail.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/Paths.h"
#include "platform/services/Dialler.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QEventLoop>

#include <cstdio>

using ChildSession::runUntil;
using ChildSession::signIn;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: page_call_workload HOME CID NAME PHONE\n");
        return 2;
    }
    Paths::setHome(QString::fromLocal8Bit(argv[1]));
    if (!signIn()) {
        std::fprintf(stderr, "cannot sign in\n");
        return 1;
    }
    UserDefaultOperation::setIsFirstLoad(false);
    Dialler::setOpener([](const QString&) { return true; });
    CustomerBookEntity entry;
    entry.cid = QByteArray(argv[2]).toLongLong();
    entry.name = QString::fromUtf8(argv[3]);
    entry.phone = QString::fromUtf8(argv[4]);
    Window window;
    auto* stack = new BaseNavigationController(new ViewController);
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    CustomerDetail* page = CustomerDetail::fromCustomerBook(entry, nullptr);
    stack->pushViewController(page, false);
    runUntil([page] { return !page->isLoading() && page->isAnalyseAnswered(); });
    page->pressPhone();
    return app.exec();
}
