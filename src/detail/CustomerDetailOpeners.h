#pragma once

#include "calendar/DatePack.h"
#include "customers/CustomerBookEntity.h"
#include "detail/CustomerDetailEntity.h"
#include "detail/MAnalyseData.h"

class CustomerDetail;
class ViewController;

// The screens the customer detail page opens, each made in one place so that a screen still
// to be built is a plain stand-in here and nowhere else. The page pushes what each returns on
// its own stack. Codes of levels and states are those of LevelTransformHelper.
class CustomerDetailOpeners {
public:
    // The reminder editor, starting at `preset`, for the customer (alias, else name; id; sex).
    static ViewController* reminderEditor(const DatePack& preset, const CustomerDetailEntity& customer);
    // The stand-alone purchase-code check.
    static ViewController* purchaseCodeCheck();
    // The VIN and bill upload for customer `cid`, shown as `name` with `phone`.
    static ViewController* uploadBill(const QString& name, const QString& phone, qint64 cid);
    // The colleague list that forwards customer `cid`; `customerDetailSource` is how the page
    // was opened, and `page` hears how the forward went.
    static ViewController* colleagueList(qint64 cid, unsigned customerDetailSource, CustomerDetail* page);
    // The customer's profile form.
    static ViewController* profileForm(const CustomerDetailEntity& customer);
    // The follow-up editor for a new follow-up; `page` hears what it saved.
    static ViewController* newFollowUp(const QString& name, const QString& alias, int traceState,
                                       int markLevel, const CustomerBookEntity& entry, int sex,
                                       CustomerDetail* page);
    // The follow-up editor for one of the salesperson's own follow-ups.
    static ViewController* followUpEdit(const TraceDetailEntity& trace, const QString& name,
                                        const QString& alias, int traceState, int markLevel,
                                        const CustomerBookEntity& entry, int sex, CustomerDetail* page);
    // The follow-up editor for one of the salesperson's own deals.
    static ViewController* dealEdit(const DealEntity& deal, const QString& name, qint64 dealId,
                                    CustomerDetail* page);
    // The SMS template editor for a new template.
    static ViewController* templateEditor();
    // The customer's evaluation.
    static ViewController* evaluation(const MAnalyseData& analyse);
    // The evaluation terms to accept; `page` hears when they are accepted (hadAgreement).
    static ViewController* evaluationConsent(CustomerDetail* page);
};
