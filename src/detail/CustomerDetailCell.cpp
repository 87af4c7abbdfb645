/*
 * Turns one timeline entry into a table row: the record's kind is tested, the matching view is
 * built and put into a cell of that type, and the height comes from the view or, before there is
 * one, from the record alone. A queued contact is first converted to an ordinary one, so both take
 * the same path. cellWithRecord and heightOfRecord have to recognise the same kinds, or a row
 * would get a height its view does not fit.
 */
#include "detail/CustomerDetailCell.h"


namespace {

constexpr double kBelowBubble = 10;
// The type of a cell for an entry that holds no record: it draws nothing.
constexpr unsigned kNoRecord = 5;

// The contact a timeline entry shows: its own, or the one a queued record makes.
std::optional<ContactDetailEntity> contactOf(const DetailRecord& record,
                                             const std::optional<MUserInfo>& user) {
    if (const auto contact = record.as<ContactDetailEntity>()) {
        return *contact;
    }
    // A queued record is converted anew on each call, for the height as well as for the view. With
    // no user the name passed on is empty.
    if (const auto queued = record.as<ContactInfoData>()) {
        return ContactDetailEntity::initWithContactInfoData(*queued, user ? user->userName : QString());
    }
    return std::nullopt;
}

// The entity is set first, so that initView and refreshUI_All can work from it. The view comes
// back outside any cell; show() puts it into one.
template <typename RecordView, typename Entity> RecordView* builtView(const Entity& entity) {
    auto* view = new RecordView;
    view->setEntity(entity);
    view->initView();
    view->refreshUI_All();
    return view;
}

} // namespace

CustomerDetailCell::CustomerDetailCell(unsigned type) : type_(type) {
    setSelectionStyle(SelectionStyle::None);
}

CustomerDetailCell* CustomerDetailCell::cellWithRecord(const DetailRecord& record,
                                                       const std::optional<MUserInfo>& user) {
    if (const auto order = record.as<OrderDetailEntity>()) {
        auto* cell = new CustomerDetailCell(Order);
        cell->setOrderview(builtView<OrderMessageView>(*order));
        return cell;
    }
    if (const auto trace = record.as<TraceDetailEntity>()) {
        auto* cell = new CustomerDetailCell(Trace);
        cell->setTraceview(builtView<TraceMessageView>(*trace));
        return cell;
    }
    if (const auto contact = contactOf(record, user)) {
        auto* cell = new CustomerDetailCell(Contact);
        cell->setContactview(builtView<ContactMessageView>(*contact));
        return cell;
    }
    if (const auto deal = record.as<DealEntity>()) {
        auto* cell = new CustomerDetailCell(Deal);
        cell->setDealview(builtView<DealSuccessView>(*deal));
        return cell;
    }
    if (const auto header = record.as<TimeDetailEntity>()) {
        auto* cell = new CustomerDetailCell(Time);
        cell->setTimeview(builtView<TimeMessageView>(*header));
        return cell;
    }
    // An entry of no known kind still yields a cell, so the table has one to show for its row;
    // heightOfRecord gives that row 0.
    return new CustomerDetailCell(kNoRecord);
}

double CustomerDetailCell::heightOfRecord(const DetailRecord& record, const std::optional<MUserInfo>& user) {
    if (const auto order = record.as<OrderDetailEntity>()) {
        // A bubble measured at 60 makes a row of 70, the same sum getCellHeight makes from a built
        // view.
        return OrderMessageView::countHeight(*order) + kBelowBubble;
    }
    if (const auto trace = record.as<TraceDetailEntity>()) {
        return TraceMessageView::countHeight(*trace) + kBelowBubble;
    }
    if (const auto contact = contactOf(record, user)) {
        return ContactMessageView::countHeight(*contact, user ? user->userId : std::nullopt) + kBelowBubble;
    }
    if (const auto deal = record.as<DealEntity>()) {
        return DealSuccessView::countHeight(*deal) + kBelowBubble;
    }
    return record.as<TimeDetailEntity>() ? TimeMessageView::countHeight() : 0;
}

// Replaces the view in `slot`. The old one leaves the cell at once, but deleteLater destroys it
// only when control is back in the event loop, so a handler of that view still running can finish.
// A QPointer turns null when its view is destroyed elsewhere, which is why the slot is tested
// first.
template <typename RecordView> void CustomerDetailCell::show(QPointer<RecordView>& slot, RecordView* view) {
    if (slot) {
        slot->removeFromSuperview();
        slot->deleteLater();
    }
    slot = view;
    contentView()->addSubview(view);
}

void CustomerDetailCell::setOrderview(OrderMessageView* view) {
    show(orderview_, view);
}
void CustomerDetailCell::setTraceview(TraceMessageView* view) {
    show(traceview_, view);
}
void CustomerDetailCell::setContactview(ContactMessageView* view) {
    show(contactview_, view);
}
void CustomerDetailCell::setTimeview(TimeMessageView* view) {
    show(timeview_, view);
}
void CustomerDetailCell::setDealview(DealSuccessView* view) {
    show(dealview_, view);
}

double CustomerDetailCell::getCellHeight() const {
    // Generic because the slots hold different view types. A slot whose view has been destroyed
    // counts like one never set.
    const auto below = [](const auto& view) {
        return view ? view->countHeight() + kBelowBubble : kBelowBubble;
    };
    switch (type_) {
    case Order:
        return below(orderview_);
    case Trace:
        return below(traceview_);
    case Contact:
        return below(contactview_);
    case Time:
        return timeview_ ? TimeMessageView::countHeight() : 0;
    case Deal:
        return below(dealview_);
    default:
        return 0;
    }
}
