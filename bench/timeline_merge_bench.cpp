// A customer's timeline of 2,000 records over 18 months and 50 queued records: the merge and
// the date lines, beside a plain stable sort of the same (time, pointer) pairs followed by one
// loop that forms their day keys.

#include "detail/CustomerDetailEntity.h"
#include "platform/foundation/Clock.h"
#include "support/BenchFigure.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRecords = 2000;
constexpr int kQueued = 50;
constexpr qint64 kSpan = 548LL * 86400; // 18 months
constexpr qint64 kStart = 1700000000;

struct Sample {
    CustomerDetailEntity detail;
    QList<TraceDetailEntity> queuedTraces;
    QList<ContactInfoData> queuedContacts;
};

Sample generated() {
    QRandomGenerator random(20240501);
    const auto someTime = [&random] { return kStart + qint64(random.bounded(quint64(kSpan))); };
    Sample sample;
    sample.detail.cid = 42;
    for (int i = 0; i < kRecords; ++i) {
        switch (i % 4) {
        case 0: {
            OrderDetailEntity order;
            order.ID = i;
            order.time = someTime();
            order.specname = QStringLiteral("星驰岚途 2024款");
            sample.detail.orderdetails.append(order);
            break;
        }
        case 1: {
            ContactDetailEntity contact;
            contact.ID = i;
            contact.time = someTime();
            contact.srcSalesName = QStringLiteral("销售甲");
            sample.detail.contactdetails.append(contact);
            break;
        }
        case 2: {
            TraceDetailEntity note;
            note.ID = i;
            note.time = someTime();
            note.content = QStringLiteral("客户周末到店试驾");
            sample.detail.clienttracedetails.append(note);
            break;
        }
        default: {
            DealEntity deal;
            deal.ID = i;
            deal.time = someTime();
            sample.detail.turnoverdetails.append(deal);
            break;
        }
        }
    }
    for (int i = 0; i < kQueued / 2; ++i) {
        TraceDetailEntity note;
        note.time = someTime();
        note.noUploaded = true;
        sample.queuedTraces.append(note);
        ContactInfoData contact;
        contact.time = someTime();
        contact.noUploaded = true;
        sample.queuedContacts.append(contact);
    }
    return sample;
}

std::vector<std::pair<qint64, const void*>> pairsOf(const Sample& sample) {
    std::vector<std::pair<qint64, const void*>> pairs;
    const auto add = [&pairs](const auto& list) {
        for (const auto& record : list) {
            pairs.emplace_back(record.time, &record);
        }
    };
    add(sample.detail.orderdetails);
    add(sample.detail.contactdetails);
    add(sample.detail.clienttracedetails);
    add(sample.detail.turnoverdetails);
    add(sample.queuedTraces);
    add(sample.queuedContacts);
    return pairs;
}

} // namespace

int main(int argc, char** argv) {
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    Sample sample = generated();
    const auto pairs = pairsOf(sample);

    auto merge = [&sample] {
        sample.detail.mergeDetails(sample.queuedTraces, sample.queuedContacts);
        sample.detail.insertData();
        benchmark::DoNotOptimize(sample.detail.mergedDetailsHadData.size());
    };
    auto reference = [&pairs] {
        auto sorted = pairs;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const QTimeZone zone = Clock::timeZone();
        std::vector<qint64> days;
        days.reserve(sorted.size());
        for (const auto& [time, record] : sorted) {
            days.push_back(QDateTime::fromSecsSinceEpoch(time, zone).date().toJulianDay());
        }
        benchmark::DoNotOptimize(days.data());
    };
    return runBenchFigures(argc, argv, {{"timeline_merge_2050_records", merge, reference, 2.0}});
}
