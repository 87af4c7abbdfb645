// The process the page-call kill test starts and kills: the salesperson signs in through the
// API server the settings name (ZELVARO_CONFIG, the account in ZELVARO_CRASH_ACCOUNT as
// "phone password"), opens a customer's page and makes a call there, then waits to be killed.
//
//   page_call_workload HOME CID NAME PHONE
//
// The call's record is in the contact queue before its request goes out, so the test may kill
// it as soon as the server holds the request.

#include "ChildCustomerPage.h"
#include "data/net/UserDefaultOperation.h"
#include "detail/CustomerDetail.h"
#include "platform/foundation/Paths.h"
#include "platform/services/Dialler.h"
#include "platform/ui/Window.h"

#include <QApplication>

#include <cstdio>

using ChildSession::openCustomerPage;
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
    Window window;
    openCustomerPage(window, argv)->pressPhone();
    return app.exec();
}
