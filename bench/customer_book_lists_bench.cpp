// The customer book's lists at 20,000 customers. The full build from entries already read
// (grouping, sorting, the recent 500) beside one std::sort of the same entries by pinyin; and
// one changed customer moved from the bottom of the recent list to the top, into another level
// and letter, beside the same change on a book of 200.

#include "customers/CustomerBookListModel.h"
#include "support/BenchFigure.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using Entry = CustomerBookUIData::Entry;

const QStringList kLevels = {"H级", "A级", "B级", "C级", "未知", ""};

QList<Entry> entries(int count) {
    QRandomGenerator random(20261214);
    QList<Entry> list;
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_shared<CustomerBookEntity>();
        entry->cid = 1000 + i;
        for (int j = random.bounded(4, 12); j > 0; --j) {
            entry->nameFullPY += QChar(u'a' + random.bounded(26));
        }
        entry->marklevel = kLevels.at(random.bounded(int(kLevels.size())));
        entry->contacttime = 2000000000 - i;
        list.append(entry);
    }
    return list;
}

std::shared_ptr<CustomerBookUIData> built(const QList<Entry>& list) {
    auto book = std::make_shared<CustomerBookUIData>();
    book->generateDatas(list);
    book->generateRecentDatas();
    book->generateGroups();
    return book;
}

// Moves the customer with the oldest contact to the top, under another level and letter.
class MoveOldestToTop {
public:
    explicit MoveOldestToTop(int count) : model_(built(entries(count))) {}
    void operator()() {
        CustomerBookEntity moved = *model_.data()->datas.last();
        moved.contacttime = ++top_;
        moved.marklevel = kLevels.at((kLevels.indexOf(moved.marklevel) + 1) % kLevels.size());
        moved.nameFullPY =
            QChar(u'a' + (moved.nameFullPY.at(0).unicode() - u'a' + 1) % 26) + moved.nameFullPY.mid(1);
        moved.updateType = 1;
        model_.modifyData({moved});
    }

private:
    CustomerBookListModel model_;
    qint64 top_ = 2000000000;
};

} // namespace

int main(int argc, char** argv) {
    const QList<Entry> book = entries(20000);
    auto build = [&book] { benchmark::DoNotOptimize(built(book)); };
    auto sortOnce = [&book] {
        QList<Entry> copy = book;
        std::sort(copy.begin(), copy.end(),
                  [](const Entry& a, const Entry& b) { return a->showPinYin() < b->showPinYin(); });
        benchmark::DoNotOptimize(copy);
    };
    MoveOldestToTop large(20000);
    MoveOldestToTop small(200);
    return runBenchFigures(argc, argv,
                           {{"customer_book_build_20000", build, sortOnce, 3.0},
                            {"customer_book_change_20000_vs_200", std::ref(large), std::ref(small), 2.0,
                             BenchFigure::Unit::Microseconds}});
}
