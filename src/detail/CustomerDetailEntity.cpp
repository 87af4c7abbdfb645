/*
 * Holds a customer's profile and builds the timeline from the record lists. mergeDetails puts the
 * server's and the queued records into mergedDetails by time, and insertData then derives
 * mergedDetailsHadData from it, with a date line before each new day; a new merge therefore needs
 * a new insertData. For a single later record insertDataEntity has to run before insertTraceData,
 * since it compares the record's day with that of the last one in mergedDetails.
 */
#include "detail/CustomerDetailEntity.h"

#include "customers/CustomerBookEntity.h"
#include "customers/CustomerDisplayRules.h"
#include "customers/CustomerJsonConverters.h"
#include "customers/PendingMessageEntity.h"
#include "detail/TimelineDay.h"
#include "detail/ZoneOffsetSpan.h"

#include <algorithm>
#include <vector>

namespace {

// The profile fields a book entry and a pending lead share with the detail.
template <typename Entry> CustomerDetailEntity profileOf(const Entry& entry) {
    // Both entry types must have these fields under the same names, or the template does not
    // compile. Fields not copied here, such as qq and budget, and the record lists keep their
    // defaults, so hadData() is false for the result.
    CustomerDetailEntity detail;
    detail.cid = entry.cid;
    detail.sex = entry.sex;
    detail.name = entry.name;
    detail.alias = entry.alias;
    detail.phone = entry.phone;
    detail.marklevel = entry.marklevel;
    detail.forecastlevel = entry.forecastlevel;
    detail.tracestate = entry.tracestate;
    detail.mobilelocation = entry.mobilelocation;
    return detail;
}

template <typename Record> void appendCopies(QList<DetailRecord>& to, const QList<Record>& records) {
    for (const Record& record : records) {
        to.append(DetailRecord::copyOf(record));
    }
}

// The date line of `day`, placed at `time`: the day as "yyyy-MM-dd". ISO's form is that text
// and quick to write, for the years it covers; a long timeline writes hundreds at once.
std::shared_ptr<TimeDetailEntity> headerOf(qint64 time, QDate day) {
    auto header = std::make_shared<TimeDetailEntity>();
    header->timeString = day.toString(Qt::ISODate);
    // ISODate gives an empty text for years outside 0 to 9999; only then is the slower pattern
    // used.
    if (header->timeString.isEmpty()) {
        header->timeString = day.toString(QStringLiteral("yyyy-MM-dd"));
    }
    header->timeNumber = time;
    return header;
}

} // namespace

const CustomerDetailEntity::KeyMap& CustomerDetailEntity::keyMap() {
    // Built once, on the first call, and shared afterwards. The two levels and the state need a
    // converter, which is the fourth item, so nullptr fills the third; the four record lists use
    // that third item for a second name.
    static const KeyMap map{
        {"cid", &CustomerDetailEntity::cid},
        {"sex", &CustomerDetailEntity::sex},
        {"name", &CustomerDetailEntity::name},
        {"alias", &CustomerDetailEntity::alias},
        {"phone", &CustomerDetailEntity::phone},
        {"marklevel", &CustomerDetailEntity::marklevel, nullptr, CustomerJsonConverters::levelText()},
        {"forecastlevel", &CustomerDetailEntity::forecastlevel, nullptr, CustomerJsonConverters::levelText()},
        {"tracestate", &CustomerDetailEntity::tracestate, nullptr, CustomerJsonConverters::stateText()},
        {"mobilelocation", &CustomerDetailEntity::mobilelocation},
        {"telphone", &CustomerDetailEntity::telphone},
        {"qq", &CustomerDetailEntity::qq},
        {"wechat", &CustomerDetailEntity::wechat},
        {"budget", &CustomerDetailEntity::budget},
        {"scarbuystate", &CustomerDetailEntity::scarbuystate},
        {"haslicence", &CustomerDetailEntity::haslicence},
        {"scarfondtype", &CustomerDetailEntity::scarfondtype},
        {"drivingyearstate", &CustomerDetailEntity::drivingyearstate},
        {"orderdetails", &CustomerDetailEntity::orderdetails, "orderdetail"},
        {"contactdetails", &CustomerDetailEntity::contactdetails, "contactdetail"},
        {"clienttracedetails", &CustomerDetailEntity::clienttracedetails, "clienttracedetail"},
        {"turnoverdetails", &CustomerDetailEntity::turnoverdetails, "turnoverdetail"},
    };
    return map;
}

CustomerDetailEntity CustomerDetailEntity::initWithCustomerBookEntity(const CustomerBookEntity& entry) {
    return profileOf(entry);
}

CustomerDetailEntity CustomerDetailEntity::initWithPendingMessageEntity(const PendingMessageEntity& lead) {
    return profileOf(lead);
}

void CustomerDetailEntity::mergeDetails(const QList<TraceDetailEntity>& queuedTraces,
                                        const QList<ContactInfoData>& queuedContacts) {
    // The order of these appends decides ties: of records with the same time, orders come first,
    // then contacts, follow-ups, deals, queued follow-ups and queued contacts.
    QList<DetailRecord> all;
    all.reserve(orderdetails.size() + contactdetails.size() + clienttracedetails.size() +
                turnoverdetails.size() + queuedTraces.size() + queuedContacts.size());
    appendCopies(all, orderdetails);
    appendCopies(all, contactdetails);
    appendCopies(all, clienttracedetails);
    appendCopies(all, turnoverdetails);
    appendCopies(all, queuedTraces);
    appendCopies(all, queuedContacts);

    // Sorted as (time, position) pairs, each time read once; then the records in that order.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(all.size()));
    for (qsizetype i = 0; i < all.size(); ++i) {
        order.emplace_back(all.at(i).time(), i);
    }
    // The comparison looks at the time alone, so the sort has to be stable to keep that order.
    // Times 30, 10, 10 at positions 0, 1, 2 come out as positions 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The list is rebuilt from nothing: a record added through insertTraceData stays only if it is
    // also in one of the merged lists.
    mergedDetails.clear();
    mergedDetails.reserve(all.size());
    for (const auto& [time, position] : order) {
        mergedDetails.append(all.at(position));
    }
}

void CustomerDetailEntity::insertData() {
    mergedDetailsHadData.clear();
    // Room for one date line per two records, 150 entries for 100 records. This is capacity only;
    // the list grows when more lines are needed.
    mergedDetailsHadData.reserve(mergedDetails.size() * 3 / 2);
    TimelineDay day;
    ZoneOffsetSpan span;
    for (const DetailRecord& record : mergedDetails) {
        const qint64 time = record.time();
        // Records within the current day skip the date calculation. A time outside `day` can still
        // have the same date, so the dates are compared before a line is added. Records on days A,
        // A, B give line A, two records, line B, one record. The empty check makes sure the first
        // record gets its line.
        if (!day.contains(time)) {
            TimelineDay next = TimelineDay::of(time, span);
            if (mergedDetailsHadData.isEmpty() || next.date() != day.date()) {
                mergedDetailsHadData.append(DetailRecord(headerOf(time, next.date())));
            }
            day = next;
        }
        mergedDetailsHadData.append(record);
    }
}

std::shared_ptr<TimeDetailEntity> CustomerDetailEntity::insertDataEntity(const DetailRecord& record) {
    // An empty timeline counts as ending at time 0, so its first record gets a date line unless it
    // falls on the day of time 0.
    const qint64 last = mergedDetails.isEmpty() ? 0 : mergedDetails.last().time();
    const QDate day = TimelineDay::dateOf(record.time());
    // Null tells the caller that the record belongs under the date line already there. Otherwise
    // the new line is both listed and returned.
    if (TimelineDay::dateOf(last) == day) {
        return nullptr;
    }
    auto header = headerOf(record.time(), day);
    mergedDetailsHadData.append(DetailRecord(header));
    return header;
}

void CustomerDetailEntity::insertTraceData(const DetailRecord& record) {
    // Appended without sorting: the list stays in time order only if the record is no older than
    // the last one.
    mergedDetails.append(record);
}

QString CustomerDetailEntity::showName() const {
    return CustomerDisplayRules::showName(alias, name);
}

QString CustomerDetailEntity::deatailShowName() const {
    // Alias "A" and name "B" give "A(B)". Both are filled in by one arg call, so a "%2" inside the
    // alias is left as it is.
    return alias.isEmpty() ? name : QStringLiteral("%1(%2)").arg(alias, name);
}

QString CustomerDetailEntity::showmobilelocation() const {
    return mobilelocation.isEmpty() ? QStringLiteral("未知") : mobilelocation;
}

QString CustomerDetailEntity::showforecastlevel() const {
    // Only an unset level becomes the placeholder; one set to an empty text is returned empty,
    // unlike the location above.
    return forecastlevel.value_or(QStringLiteral("未知"));
}

bool CustomerDetailEntity::hadData() const {
    // Looks at the four lists of the customer's own records; queued ones merged into the timeline
    // do not count.
    return !orderdetails.isEmpty() || !contactdetails.isEmpty() || !clienttracedetails.isEmpty() ||
           !turnoverdetails.isEmpty();
}
