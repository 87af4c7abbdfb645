#pragma once

#include "ChildSession.h"
#include "customers/CustomerBookEntity.h"
#include "detail/CustomerDetail.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QByteArray>
#include <QString>

namespace ChildSession {

// Opens in `window` the page of the customer the command line names (CID NAME PHONE, its
// arguments 2 to 4), as the book does, and returns it once its timeline and analysis have come.
inline CustomerDetail* openCustomerPage(Window& window, char** argv) {
    CustomerBookEntity entry;
    entry.cid = QByteArray(argv[2]).toLongLong();
    entry.name = QString::fromUtf8(argv[3]);
    entry.phone = QString::fromUtf8(argv[4]);
    auto* stack = new BaseNavigationController(new ViewController);
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    CustomerDetail* page = CustomerDetail::fromCustomerBook(entry, nullptr);
    stack->pushViewController(page, false);
    runUntil([page] { return !page->isLoading() && page->isAnalyseAnswered(); });
    return page;
}

} // namespace ChildSession
