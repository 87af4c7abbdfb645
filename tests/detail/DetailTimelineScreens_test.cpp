/*
 * Builds one sample customer with records from the server and from the upload queues, merges them
 * and renders the result to image files. mergeDetails joins the two sources, insertData then adds
 * the date rows, and addTimeline stacks one cell per record from the top down. The pictures depend
 * on a fixed time zone and a signed-in salesperson, both set before a test builds its records. The
 * saved images are checked for their size; what they show is for a person to look at.
 */
#include "data/net/UserInfo.h"
#include "detail/CustomerDetailCell.h"
#include "detail/CustomerDetailEntity.h"
#include "detail/CustomerDetailHeaderView.h"
#include "detail/TodoDetailToolBarFix.h"
#include "platform/foundation/Clock.h"
#include "support/ScreenShots.h"

#include <QImage>

#include <gtest/gtest.h>

// Pictures of the detail page's parts as a salesperson sees them, on the page's grey with the
// timeline on its white table: every kind of record, one's own and a colleague's, waiting for
// upload and uploaded, both layouts of the header, and the bar.

namespace {

// Records with this ID count as the signed-in salesperson's own; kColleague stands for somebody
// else's.
const qint64 kMe = 77;
const qint64 kColleague = 12;
const QColor kPage(243, 243, 243);

qint64 at(const char* text) {
    // The text is first parsed as the machine's local time, and then just its date and clock time
    // are taken over into the Clock's zone. So "2024-05-01 09:30" means 09:30 in Shanghai on any
    // machine, which is 01:30 UTC. The zone must be set before this is called.
    const QDateTime local =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(local.date(), local.time(), Clock::timeZone()).toSecsSinceEpoch();
}

QString hhmm(qint64 time) {
    // Uses the same zone as at(), so the text comes back unchanged: 09:30 in, "09:30" out.
    return QDateTime::fromSecsSinceEpoch(time, Clock::timeZone()).toString("HH:mm");
}

OrderDetailEntity order(qint64 id, qint64 type, const QString& car, const char* time) {
    OrderDetailEntity made;
    made.ID = id;
    made.type = type;
    made.specname = car;
    made.time = at(time);
    // Derived from the stored time instead of being passed in, so the two cannot disagree.
    made.timeHHmm = hhmm(made.time);
    return made;
}

ContactDetailEntity contact(qint64 id, qint64 type, const char* time, const QString& source, qint64 sourceID,
                            const QString& target = QString(), qint64 targetID = 0) {
    ContactDetailEntity made;
    made.ID = id;
    made.type = type;
    made.time = at(time);
    made.timeHHmm = hhmm(made.time);
    // Source and target are the two sides of a contact; a record without a target keeps an empty
    // name and the ID 0.
    made.srcSalesName = source;
    made.srcSalesID = sourceID;
    made.desSalesName = target;
    made.desSalesID = targetID;
    return made;
}

TraceDetailEntity trace(qint64 id, qint64 author, const QString& name, const char* time,
                        const QString& note) {
    TraceDetailEntity made;
    made.ID = id;
    made.salesID = author;
    made.name = name;
    made.time = at(time);
    made.content = note;
    made.marklevel = QStringLiteral("A级");
    made.tracestate = QStringLiteral("跟进中");
    return made;
}

DealEntity deal(qint64 id, qint64 author, const char* time, const QString& car) {
    DealEntity made;
    made.ID = id;
    made.salesID = author;
    made.time = at(time);
    made.specName = car;
    return made;
}

// Every kind of record over two days, some of them still in the device's queues.
CustomerDetailEntity sampleCustomer() {
    CustomerDetailEntity detail;
    detail.cid = 42;
    detail.name = QStringLiteral("张伟");
    detail.phone = QStringLiteral("13800138000");
    detail.mobilelocation = QStringLiteral("北京");
    detail.marklevel = QStringLiteral("H级");
    detail.tracestate = QStringLiteral("跟进中");
    // One order with a long car name and one without any, to show both forms of the bubble.
    detail.orderdetails = {order(1, 1, QStringLiteral("星驰岚途 2024款 1.5T 运动套装"), "2024-05-01 09:30"),
                           order(2, 2, QString(), "2024-05-01 09:42")};
    // Five contact types and both directions: in contact 4 the signed-in salesperson is the
    // target, in contact 5 the source, and contacts 6 and 7 name nobody.
    detail.contactdetails = {
        contact(3, 1, "2024-05-01 10:05", QStringLiteral("李雷"), kColleague),
        contact(4, 6, "2024-05-01 10:12", QStringLiteral("王经理"), 3, QStringLiteral("销售甲"), kMe),
        contact(5, 7, "2024-05-02 15:20", QStringLiteral("销售甲"), kMe, QStringLiteral("韩梅梅"), 14),
        contact(6, 8, "2024-05-02 16:00", QString(), 0), contact(7, 3, "2024-05-02 16:30", QString(), 0)};
    // A colleague's short note and an own long one, so the rows need different amounts of text and
    // markOwn gives them different rights.
    detail.clienttracedetails = {
        trace(8, kColleague, QStringLiteral("李雷"), "2024-05-01 11:00",
              QStringLiteral("客户想了解置换补贴。")),
        trace(9, kMe, QStringLiteral("销售甲"), "2024-05-02 17:00",
              QStringLiteral("客户周末带家人试驾，倾向于混动版本，预算二十五万左右，需准备金融方案。"))};
    detail.turnoverdetails = {
        deal(10, kMe, "2024-05-02 18:00", QStringLiteral("星驰岚途 2024款 1.5T")),
        deal(11, kColleague, "2024-05-02 18:30", QStringLiteral("北辰朔风 2024款 2.0T"))};
    return detail;
}

QList<TraceDetailEntity> queuedTraces() {
    // The ID -1 meets none of the sample's IDs, which run from 1 to 11. noUploaded is what marks
    // the record as still waiting.
    TraceDetailEntity waiting = trace(-1, kMe, QStringLiteral("销售甲"), "2024-05-02 19:00",
                                      QStringLiteral("离线写下的回访记录，等待上传。"));
    waiting.noUploaded = true;
    return {waiting};
}

QList<ContactInfoData> queuedContacts() {
    ContactInfoData waiting;
    waiting.cid = 42;
    // The time lies among the first day's records, between the contact at 10:12 and the note at
    // 11:00, and the cid is that of the sample customer.
    waiting.time = at("2024-05-01 10:20");
    waiting.contacttime = waiting.time;
    waiting.contacttype = 2;
    waiting.noUploaded = true;
    return {waiting};
}

MUserInfo signedIn() {
    MUserInfo me;
    // The ID and the name match those in the sample's own records, so a cell can tell them from a
    // colleague's.
    me.userId = kMe;
    me.userName = QStringLiteral("销售甲");
    me.userToken = QStringLiteral("session");
    return me;
}

// The page marks the signed-in salesperson's own follow-ups and deals before building them.
void markOwn(const DetailRecord& record) {
    // as<> gives null for a record of another kind, so orders, contacts and date rows pass through
    // untouched.
    if (const auto note = record.as<TraceDetailEntity>()) {
        note->canEdit = note->salesID == kMe;
    }
    if (const auto sale = record.as<DealEntity>()) {
        sale->canEdit = sale->salesID == kMe;
    }
}

// The timeline's white table at x 10 on the page, one row per entry; answers its bottom.
double addTimeline(View* page, double top, const QList<DetailRecord>& entries) {
    // The height starts at 0 because it is known only once all the cells have been measured.
    auto* table = new View(QRectF(10, top, 300, 0));
    table->setBackgroundColor(Qt::white);
    double y = 0;
    for (const DetailRecord& entry : entries) {
        // Must come before the cell is built, because the cell is made from the record as it
        // stands at that moment.
        markOwn(entry);
        CustomerDetailCell* cell = CustomerDetailCell::cellWithRecord(entry, signedIn());
        // The cell works out its own height from its content, and that height then sets its frame
        // and the start of the next row.
        const double height = cell->getCellHeight();
        cell->setFrame(QRectF(0, y, 300, height));
        cell->setBackgroundColor(Qt::white);
        table->addSubview(cell);
        y += height;
    }
    // With rows of 40 and 60 points the table becomes 100 high, and a table placed at 227 answers
    // 327.
    table->setFrame(QRectF(10, top, 300, y));
    page->addSubview(table);
    return top + y;
}

CustomerDetailHeaderView* header(const CustomerDetailEntity& detail, const QString& event,
                                 const QString& time) {
    // The caller gets a header without a parent and must either add it to a view or delete it. The
    // event and its time are set before refreshUI_All, so a single refresh covers them.
    auto* view = new CustomerDetailHeaderView;
    view->initView();
    view->setCustomerDetailData(detail);
    view->setEventname(event);
    view->setEventtime(time);
    view->refreshUI_All();
    return view;
}

void expectSaved(View* view, const QString& name) {
    const QString path = ScreenShots::save(view, name);
    // An empty path means that nothing was saved. This ASSERT leaves only the helper and the
    // calling test goes on, but the failure is still reported.
    ASSERT_FALSE(path.isEmpty()) << name.toStdString();
    const QImage image(path);
    // The picture has two pixels per point: a view of 320 by 105 gives an image of 640 by 210.
    EXPECT_EQ(image.size(), (view->frame().size() * 2).toSize()) << name.toStdString();
}

class DetailTimelineScreens : public testing::Test {
protected:
    void SetUp() override {
        // The zone comes first, since every time in the sample is computed from it through at().
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        UserInfo::setUser(signedIn());
    }
};

TEST_F(DetailTimelineScreens, TheWholeTimelineBetweenBothHeaderLayoutsAndTheBar) {
    CustomerDetailEntity detail = sampleCustomer();
    detail.mergeDetails(queuedTraces(), queuedContacts());
    detail.insertData();
    // Two orders, five contacts, two notes and two deals make 11, the two queued records make 13,
    // and insertData adds one date row for each of the two days.
    ASSERT_EQ(detail.mergedDetailsHadData.size(), 15) << "thirteen records of two days";

    View page;
    page.setBackgroundColor(kPage);
    CustomerDetailHeaderView* oneLine = header(detail, QStringLiteral("回访"), QStringLiteral("05-03 10:00"));
    page.addSubview(oneLine);
    CustomerDetailEntity aliased = detail;
    aliased.alias = QStringLiteral("朝阳星驰老客户");
    aliased.mobilelocation = QStringLiteral("北京 朝阳");
    aliased.tracestate = QStringLiteral("到店");
    CustomerDetailHeaderView* twoLines = header(aliased, QString(), QString());
    // Moved down by 110 to stand below the first header; the timeline starts beneath both at 227.
    twoLines->setFrame(twoLines->frame().translated(0, 110));
    page.addSubview(twoLines);
    EXPECT_FALSE(oneLine->isTwoLine());
    EXPECT_TRUE(twoLines->isTwoLine());

    const double bottom = addTimeline(&page, 227, detail.mergedDetailsHadData);
    // The page needs its final height before the bar is refreshed, because the bar puts itself 60
    // + 45 = 105 points above the bottom of its parent. That places it ten points under the
    // timeline.
    page.setFrame(QRectF(0, 0, 320, bottom + 10 + 105));
    auto* bar = new TodoDetailToolBarFix;
    bar->initView();
    page.addSubview(bar);
    bar->refreshUI_All();
    EXPECT_EQ(bar->frame().top(), bottom + 10);
    expectSaved(&page, QStringLiteral("detail_timeline"));
}

TEST_F(DetailTimelineScreens, EachKindOfBubbleTheHeadersAndTheBarAlone) {
    CustomerDetailEntity detail = sampleCustomer();
    detail.mergeDetails(queuedTraces(), queuedContacts());
    detail.insertData();
    const struct {
        const char* name;
        std::function<bool(const DetailRecord&)> pick;
    } kinds[] = {
        {"detail_bubbles_orders", [](const DetailRecord& r) { return bool(r.as<OrderDetailEntity>()); }},
        {"detail_bubbles_contacts",
         [](const DetailRecord& r) { return r.as<ContactDetailEntity>() || r.as<ContactInfoData>(); }},
        {"detail_bubbles_follow_ups", [](const DetailRecord& r) { return bool(r.as<TraceDetailEntity>()); }},
        {"detail_bubbles_deals", [](const DetailRecord& r) { return bool(r.as<DealEntity>()); }},
        {"detail_bubbles_dates", [](const DetailRecord& r) { return bool(r.as<TimeDetailEntity>()); }},
    };
    for (const auto& kind : kinds) {
        QList<DetailRecord> picked;
        // Takes the records of this kind from the merged list as it is without the date rows.
        std::copy_if(detail.mergedDetails.cbegin(), detail.mergedDetails.cend(), std::back_inserter(picked),
                     kind.pick);
        // The date rows exist only in the list that insertData filled. The extra test for
        // TimeDetailEntity keeps the other kinds from being picked a second time, since that list
        // holds their records as well.
        std::copy_if(detail.mergedDetailsHadData.cbegin(), detail.mergedDetailsHadData.cend(),
                     std::back_inserter(picked),
                     [&kind](const DetailRecord& r) { return r.as<TimeDetailEntity>() && kind.pick(r); });
        // An empty selection would still save a picture, just one without any bubble.
        ASSERT_FALSE(picked.isEmpty()) << kind.name;
        View page;
        page.setBackgroundColor(kPage);
        const double bottom = addTimeline(&page, 10, picked);
        page.setFrame(QRectF(0, 0, 320, bottom + 10));
        expectSaved(&page, QString::fromLatin1(kind.name));
    }

    CustomerDetailHeaderView* oneLine = header(detail, QStringLiteral("回访"), QStringLiteral("05-03 10:00"));
    expectSaved(oneLine, QStringLiteral("detail_header_one_line"));
    // This header was never added to a view, so nothing else would delete it.
    delete oneLine;
    CustomerDetailEntity aliased = detail;
    aliased.alias = QStringLiteral("朝阳星驰老客户");
    CustomerDetailHeaderView* twoLines = header(aliased, QString(), QString());
    expectSaved(twoLines, QStringLiteral("detail_header_two_lines"));
    delete twoLines;

    // The holder is exactly 105 points high, so the bar, which sits 105 above the bottom, lands at
    // its top. The bar needs the parent for its position even though it is saved alone.
    View holder(QRectF(0, 0, 320, 105));
    auto* bar = new TodoDetailToolBarFix;
    bar->initView();
    holder.addSubview(bar);
    bar->refreshUI_All();
    expectSaved(bar, QStringLiteral("detail_toolbar"));
}

} // namespace
