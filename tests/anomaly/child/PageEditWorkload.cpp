// The process the page-edit kill test starts and kills: the salesperson signs in through the API
// server the settings name (ZELVARO_CONFIG, the account in ZELVARO_CRASH_ACCOUNT as
// "phone password"), opens a customer's page, gives their stored note TRACEID the words WORDS
// there, then waits to be killed.
//
//   page_edit_workload HOME CID NAME PHONE TRACEID WORDS
//
// The edit is in the follow-up queue and the upload ledger before its request goes out, so the
// test may kill it as soon as the server holds the request.

#include "ChildCustomerPage.h"
#include "data/net/UserDefaultOperation.h"
#include "detail/CustomerDetail.h"
#include "detail/TraceDetailEntity.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Window.h"

#include <QApplication>

#include <cstdio>
#include <memory>

using ChildSession::openCustomerPage;
using ChildSession::signIn;

namespace {

std::shared_ptr<TraceDetailEntity> noteOf(const CustomerDetail& page, qint64 id) {
    for (const DetailRecord& record : page.cells()) {
        if (const auto note = record.as<TraceDetailEntity>(); note && note->ID == id)
            return note;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: page_edit_workload HOME CID NAME PHONE TRACEID WORDS\n");
        return 2;
    }
    Paths::setHome(QString::fromLocal8Bit(argv[1]));
    if (!signIn()) {
        std::fprintf(stderr, "cannot sign in\n");
        return 1;
    }
    UserDefaultOperation::setIsFirstLoad(false);
    const qint64 traceId = QByteArray(argv[5]).toLongLong();
    Window window;
    CustomerDetail* page = openCustomerPage(window, argv);
    const std::shared_ptr<TraceDetailEntity> note = noteOf(*page, traceId);
    if (!note) {
        std::fprintf(stderr, "no note %lld on the page\n", static_cast<long long>(traceId));
        return 1;
    }
    page->editNoteWithID(traceId, 2, 2, QString::fromUtf8(argv[6]), *note);
    return app.exec();
}
