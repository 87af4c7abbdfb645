#include "detail/CustomerDetailOpeners.h"

#include "calendar/AddCalendarController.h"
#include "customers/SalesListController.h"
#include "deals/TDController.h"
#include "deals/UploadBillController.h"
#include "detail/AddCustomer.h"
#include "detail/AddNote.h"
#include "detail/AddOrEditTemplateViewController.h"
#include "detail/CustomerComment.h"
#include "detail/CustomerDetail.h"
#include "detail/ForcastLevelAgreementController.h"

ViewController* CustomerDetailOpeners::reminderEditor(const DatePack& preset,
                                                      const CustomerDetailEntity& customer) {
    auto* editor = new AddCalendarController;
    editor->setForInitDatePack(preset);
    editor->selectedCustomer(customer);
    return editor;
}

ViewController* CustomerDetailOpeners::purchaseCodeCheck() {
    auto* check = new TDController;
    check->initViewController();
    check->refreshUI_All();
    return check;
}

ViewController* CustomerDetailOpeners::uploadBill(const QString& name, const QString& phone, qint64 cid) {
    auto* upload = new UploadBillController;
    upload->initViewController();
    upload->refreshUI_All();
    upload->refreshCustomerName(name, phone, cid);
    return upload;
}

ViewController* CustomerDetailOpeners::colleagueList(qint64 cid, unsigned customerDetailSource,
                                                     CustomerDetail* page) {
    return SalesListController::forCustomerDetail(cid, customerDetailSource, page);
}

ViewController* CustomerDetailOpeners::profileForm(const CustomerDetailEntity& customer) {
    return new AddCustomer(customer);
}

ViewController* CustomerDetailOpeners::newFollowUp(const QString& name, const QString& alias, int traceState,
                                                   int markLevel, const CustomerBookEntity& entry, int sex,
                                                   CustomerDetail* page) {
    AddNote* editor = AddNote::initAddNoteWithEntity(name, alias, traceState, markLevel, entry, sex);
    editor->setDelegate(page);
    return editor;
}

ViewController* CustomerDetailOpeners::followUpEdit(const TraceDetailEntity& trace, const QString& name,
                                                    const QString& alias, int traceState, int markLevel,
                                                    const CustomerBookEntity& entry, int sex,
                                                    CustomerDetail* page) {
    AddNote* editor =
        AddNote::initTraceModifyWithEntity(trace, name, alias, traceState, markLevel, entry, sex);
    editor->setDelegate(page);
    return editor;
}

ViewController* CustomerDetailOpeners::dealEdit(const DealEntity& deal, const QString& name, qint64 dealId,
                                                CustomerDetail* page) {
    AddNote* editor = AddNote::initDealSuccessModifyWith(deal, name, dealId);
    editor->setDelegate(page);
    return editor;
}

ViewController* CustomerDetailOpeners::templateEditor() {
    auto* editor = new AddOrEditTemplateViewController;
    editor->setIsNew(true);
    editor->setMsgId(0);
    return editor;
}

ViewController* CustomerDetailOpeners::evaluation(const MAnalyseData& analyse) {
    auto* screen = new CustomerComment;
    screen->setAnalyseDatas(analyse);
    return screen;
}

ViewController* CustomerDetailOpeners::evaluationConsent(CustomerDetail* page) {
    auto* screen = new ForcastLevelAgreementController;
    screen->setDelegate(page);
    return screen;
}
