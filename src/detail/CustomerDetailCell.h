#pragma once

#include "data/net/MUserInfo.h"
#include "detail/ContactMessageView.h"
#include "detail/DealSuccessView.h"
#include "detail/DetailRecord.h"
#include "detail/OrderMessageView.h"
#include "detail/TimeMessageView.h"
#include "detail/TraceMessageView.h"
#include "platform/ui/TableViewCell.h"

#include <optional>

// One row of a customer's timeline, holding the one record view of its kind in its content
// view. Its height is the view's plus the 10 points below every bubble (a date line has none).
class CustomerDetailCell : public TableViewCell {
    Q_OBJECT
public:
    enum Type : unsigned { Order = 0, Trace = 1, Contact = 2, Time = 3, Deal = 4 };

    // A cell of `type` without a view yet.
    explicit CustomerDetailCell(unsigned type);

    // The cell of a timeline entry with its view built and laid out. A queued contact shows as
    // a contact of `user`. The caller sets a record's canEdit before, as it picks the colour.
    static CustomerDetailCell* cellWithRecord(const DetailRecord& record,
                                              const std::optional<MUserInfo>& user);
    // The height that cell has, measured with no view.
    static double heightOfRecord(const DetailRecord& record, const std::optional<MUserInfo>& user);

    unsigned type() const { return type_; }
    // Each sets the slot of its kind and shows the view; a view of another kind than the
    // cell's type is kept but counts for nothing.
    void setOrderview(OrderMessageView* view);
    void setTraceview(TraceMessageView* view);
    void setContactview(ContactMessageView* view);
    void setTimeview(TimeMessageView* view);
    void setDealview(DealSuccessView* view);
    OrderMessageView* orderview() const { return orderview_; }
    TraceMessageView* traceview() const { return traceview_; }
    ContactMessageView* contactview() const { return contactview_; }
    TimeMessageView* timeview() const { return timeview_; }
    DealSuccessView* dealview() const { return dealview_; }

    // 0 for a type outside the five; 10 for a bubble's cell that holds no view.
    double getCellHeight() const;

private:
    template <typename RecordView> void show(QPointer<RecordView>& slot, RecordView* view);

    unsigned type_;
    QPointer<OrderMessageView> orderview_;
    QPointer<TraceMessageView> traceview_;
    QPointer<ContactMessageView> contactview_;
    QPointer<TimeMessageView> timeview_;
    QPointer<DealSuccessView> dealview_;
};
