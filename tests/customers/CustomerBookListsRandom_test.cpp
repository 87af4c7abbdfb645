/*
 * Feeds long runs of random batches to a customer book model and holds the outcome against two
 * references. One is a map of the customers that should remain, from which a fresh book is built;
 * the other is Mirror, which replays the announced edits onto rows of its own. The first test
 * keeps a small book full of ties and compares it with a fresh build once, at the end, by
 * membership and sort order. The second keeps a book longer than the recent list, without ties,
 * and compares it row for row after each batch. Both generators have fixed seeds, so a failing
 * batch can be met again.
 */
#include "customers/CustomerBookListModel.h"

#include <QMap>

#include <random>

namespace {

using Entry = CustomerBookUIData::Entry;
using Change = CustomerBookChange;
using Table = CustomerBookChange::Table;
using Sections = QList<QList<qint64>>;

// The three tables as a table view keeps them: rows of cids per section, changed only by the
// announced edits. A row or section is read from the lists when it is announced, since the
// lists already hold it then.
class Mirror {
public:
    // The starting rows are copied before the connection is made; from then on only apply changes
    // them. An edit that the model does not announce therefore shows as a difference.
    explicit Mirror(CustomerBookListModel& model) : model_(model) {
        for (const Table table : {Table::Recent, Table::Level, Table::Letter}) {
            tables_[table] = actual(table);
        }
        QObject::connect(&model, &CustomerBookListModel::changed,
                         [this](const Change& change) { apply(change); });
    }

    // Reads the lists as the table would: recent is a single section, while level and letter have
    // one section for each key, numbered by its place in levelArray or nameLetter.
    Sections actual(Table table) const {
        const CustomerBookUIData& book = *model_.data();
        Sections sections;
        if (table == Table::Recent) {
            sections.append(cidsOf(book.recentDatas));
            return sections;
        }
        const bool level = table == Table::Level;
        for (const QString& key : level ? book.levelArray : book.nameLetter) {
            sections.append(
                cidsOf((level ? book.levelDictionary.value(key) : book.nameDictionary.value(key)).toList()));
        }
        return sections;
    }

    Sections mirrored(Table table) const { return tables_.value(table); }

    static QList<qint64> cidsOf(const QList<Entry>& list) {
        QList<qint64> cids;
        for (const Entry& entry : list) {
            cids.append(entry->cid);
        }
        return cids;
    }

private:
    // Follows one notice. The positions are asserted before they are used; a failed assertion
    // leaves only this function, with the edit not made, and the test itself goes on to its next
    // comparison.
    void apply(const Change& change) {
        Sections& rows = tables_[change.table];
        const Sections now = actual(change.table);
        switch (change.kind) {
        case Change::Kind::RowInserted:
            ASSERT_LE(change.row, rows.value(change.section).size());
            rows[change.section].insert(change.row, now[change.section][change.row]);
            break;
        case Change::Kind::RowDeleted:
            ASSERT_LT(change.row, rows.value(change.section).size());
            rows[change.section].removeAt(change.row);
            break;
        case Change::Kind::SectionInserted:
            ASSERT_LE(change.section, rows.size());
            // A new section must hold just its first customer, because no row notice follows for
            // it. With a second row already there, that row's own notice would insert it twice.
            ASSERT_EQ(now[change.section].size(), 1);
            rows.insert(change.section, now[change.section]);
            break;
        case Change::Kind::SectionDeleted:
            ASSERT_LT(change.section, rows.size());
            // The rows have to be announced as gone before their section is, so a section that
            // still has rows here means a missing row notice.
            ASSERT_TRUE(rows[change.section].isEmpty());
            rows.removeAt(change.section);
            break;
        case Change::Kind::TableReloaded:
            rows = now;
            break;
        // Index bar and build notices move no rows.
        default:
            break;
        }
    }

    CustomerBookListModel& model_;
    QMap<Table, Sections> tables_;
};

// Draws from small sets so that entries often meet: 80 cids, 41 contact times and a few names.
// Repeated cids turn inserts into moves, and equal times and names try out the order among ties.
class RandomBook {
public:
    CustomerBookEntity customer(int updateType) {
        // Long names share their first letters, so rows are told apart beyond a short prefix.
        static const QStringList pinyins = {
            "an", "an", "bo",       "ce",      "",     "9x",    "zz",           "Ab",
            "du", "ed", "zhangsan", "zhangsi", "zhan", "zhang", "zhangsanfeng", "zhangsana"};
        static const QStringList levels = {"H级", "A级", "B级", "C级", "未知", "", "X级"};
        CustomerBookEntity entry;
        // The cids start at 4294967297, which does not fit into 32 bits, so a cid cut short on its
        // way would no longer match.
        entry.cid = pick(1, 80) + (qint64(1) << 32);
        entry.nameFullPY = pinyins[pick(0, pinyins.size() - 1)];
        entry.name = entry.nameFullPY;
        entry.marklevel = levels[pick(0, levels.size() - 1)];
        entry.contacttime = pick(0, 40);
        entry.updateType = updateType;
        return entry;
    }
    // Both ends are included, so pick(0, 9) == 0 holds about one time in ten.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::mt19937 random_{20261214};
};

// Compares members and sort order but not exact rows, since customers with equal keys may stand
// differently in a book changed step by step and in one built at once.
void expectSameBook(const CustomerBookUIData& changed, const CustomerBookUIData& built) {
    const auto sameSet = [](QList<Entry> a, QList<Entry> b) {
        QList<qint64> ca = Mirror::cidsOf(a);
        QList<qint64> cb = Mirror::cidsOf(b);
        std::sort(ca.begin(), ca.end());
        std::sort(cb.begin(), cb.end());
        return ca == cb;
    };
    const auto timeOrdered = [](const QList<Entry>& list) {
        // Equal neighbours pass: times 9, 7, 7, 3 count as ordered, and only a later time behind
        // an earlier one fails.
        return std::is_sorted(list.begin(), list.end(),
                              [](const Entry& a, const Entry& b) { return a->contacttime > b->contacttime; });
    };
    const auto pinyinOrdered = [](const QList<Entry>& list) {
        return std::is_sorted(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
            return a->showPinYin() < b->showPinYin();
        });
    };
    EXPECT_TRUE(sameSet(changed.datas, built.datas));
    // Held against the whole of the built book, which is right only while the book fits into the
    // recent list. With 80 possible cids it does.
    EXPECT_TRUE(sameSet(changed.recentDatas, built.datas));
    EXPECT_TRUE(timeOrdered(changed.datas));
    EXPECT_TRUE(timeOrdered(changed.recentDatas));
    EXPECT_EQ(changed.levelArray, built.levelArray);
    EXPECT_EQ(changed.nameLetter, built.nameLetter);
    for (const QString& level : built.levelArray) {
        EXPECT_TRUE(sameSet(changed.levelDictionary.value(level).toList(),
                            built.levelDictionary.value(level).toList()));
        EXPECT_TRUE(pinyinOrdered(changed.levelDictionary.value(level).toList()));
    }
    for (const QString& letter : built.nameLetter) {
        EXPECT_TRUE(sameSet(changed.nameDictionary.value(letter).toList(),
                            built.nameDictionary.value(letter).toList()));
        EXPECT_TRUE(pinyinOrdered(changed.nameDictionary.value(letter).toList()));
    }
}

TEST(CustomerBookListsRandomTest, RandomBatchesEndAsAFreshBuildAndTheStreamReplaysToTheLists) {
    RandomBook random;
    CustomerBookListModel model(std::make_shared<CustomerBookUIData>());
    Mirror mirror(model);
    QMap<qint64, CustomerBookEntity> expected;

    for (int batchNumber = 0; batchNumber < 3000; ++batchNumber) {
        if (random.pick(0, 9) == 0 && !expected.isEmpty()) {
            CustomerBookEntity record = random.customer(1);
            // The random cid is replaced by a listed one, so the change has a customer to act on.
            record.cid = expected.keys().at(random.pick(0, int(expected.size()) - 1));
            model.notifyLevelChange(record);
            // Only these two values are carried over. The record's random name and time must not
            // reach the book, and the final comparison would show it if they did.
            expected[record.cid].marklevel = record.marklevel;
            expected[record.cid].tracestate = record.tracestate;
        } else {
            QList<CustomerBookEntity> batch;
            for (int i = random.pick(1, 4); i > 0; --i) {
                // One entry in six is of type 2, which changes nothing; the others are split
                // evenly between type 1 and type 0.
                batch.append(random.customer(random.pick(0, 5) == 0 ? 2 : random.pick(0, 1)));
            }
            model.modifyData(batch);
            for (const CustomerBookEntity& entry : batch) {
                // Applied in the order of the batch, an insert into the map replaces the earlier
                // entry and a removal takes it out. The last type-0 or type-1 entry of a cid thus
                // decides, as it must in the model.
                if (entry.updateType == 1) {
                    expected.insert(entry.cid, entry);
                } else if (entry.updateType == 0) {
                    expected.remove(entry.cid);
                }
            }
        }
        for (const Table table : {Table::Recent, Table::Level, Table::Letter}) {
            ASSERT_EQ(mirror.mirrored(table), mirror.actual(table)) << "batch " << batchNumber;
        }
    }

    QList<Entry> finalSet;
    for (const CustomerBookEntity& entry : std::as_const(expected)) {
        finalSet.append(std::make_shared<CustomerBookEntity>(entry));
    }
    // The map runs in cid order, while the book is built from a list with the newest contact
    // first.
    std::stable_sort(finalSet.begin(), finalSet.end(),
                     [](const Entry& a, const Entry& b) { return a->contacttime > b->contacttime; });
    CustomerBookUIData built;
    built.generateDatas(finalSet);
    built.generateRecentDatas();
    built.generateGroups();
    expectSameBook(*model.data(), built);
    // Guards against a run that ends with a nearly empty book, where the comparisons would hold
    // without showing much.
    EXPECT_GT(expected.size(), 10);
}

// A book that stays past the recent list's 500 rows while its customers come, move and go.
// Each change gets a contact time no other customer has, and each customer a pinyin of its own,
// so the customers have one order only, and a full build of them one result, row for row.
class LargeRandomBook {
public:
    static constexpr qint64 kCids = 1000;

    CustomerBookEntity customer(qint64 cid, int updateType) {
        static const QStringList pinyins = {"an", "bo", "ce",    "",         "9x",
                                            "zz", "Ab", "zhang", "zhangsan", "du"};
        static const QStringList levels = {"H级", "A级", "B级", "C级", "未知", "", "X级"};
        CustomerBookEntity entry;
        entry.cid = cid;
        // The cid at the end makes each pinyin unique: cid 17 may give "an_17", or "_17" from the
        // empty name.
        entry.nameFullPY = pinyins[pick(0, pinyins.size() - 1)] + "_" + QString::number(cid);
        entry.name = entry.nameFullPY;
        entry.marklevel = levels[pick(0, levels.size() - 1)];
        // The counter fills the last five digits, so no two draws share a time: a pick of 42 on
        // the 7th draw gives 4200007. This holds while there are fewer than 100000 draws; the test
        // below makes at most 6700.
        entry.contacttime = qint64(pick(0, 999999)) * 100000 + ++changes_;
        entry.updateType = updateType;
        return entry;
    }
    qint64 anyCid() { return pick(1, kCids); }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::mt19937 random_{20270105};
    qint64 changes_ = 0;
};

// The rows of every level section, then of every letter section, in order.
Sections groupRows(const CustomerBookUIData& book) {
    // The keys are not part of the result, so levelArray and nameLetter have to be compared as
    // well to tell which group a row belongs to.
    Sections rows;
    for (const QString& level : book.levelArray) {
        rows.append(Mirror::cidsOf(book.levelDictionary.value(level).toList()));
    }
    for (const QString& letter : book.nameLetter) {
        rows.append(Mirror::cidsOf(book.nameDictionary.value(letter).toList()));
    }
    return rows;
}

// The entries are fresh copies, so the built book shares none with the model under test. A plain
// sort is enough because no two contact times are equal; with ties the order would be left open.
CustomerBookUIData fullBuild(const QMap<qint64, CustomerBookEntity>& customers) {
    QList<Entry> entries;
    for (const CustomerBookEntity& customer : customers) {
        entries.append(std::make_shared<CustomerBookEntity>(customer));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a->contacttime > b->contacttime; });
    CustomerBookUIData built;
    built.generateDatas(entries);
    built.generateRecentDatas();
    built.generateGroups();
    return built;
}

TEST(CustomerBookListsRandomTest, ABookPastTheRecent500HoldsAfterEachBatchWhatAFullBuildHolds) {
    LargeRandomBook random;
    QMap<qint64, CustomerBookEntity> expected;
    for (qint64 cid = 1; cid <= 700; ++cid) {
        expected.insert(cid, random.customer(cid, 1));
    }
    // The model gets a finished book of 700 customers, so it starts beyond the recent bound
    // without a load.
    CustomerBookListModel model(std::make_shared<CustomerBookUIData>(fullBuild(expected)));
    Mirror mirror(model);
    qsizetype leftRecent = 0;
    qsizetype cameIntoRecent = 0;

    for (int batchNumber = 0; batchNumber < 1500; ++batchNumber) {
        const QList<qint64> recentBefore = Mirror::cidsOf(model.data()->recentDatas);
        if (random.pick(0, 9) == 0) {
            CustomerBookEntity record =
                random.customer(expected.keys().at(random.pick(0, int(expected.size()) - 1)), 1);
            model.notifyLevelChange(record);
            expected[record.cid].marklevel = record.marklevel;
            expected[record.cid].tracestate = record.tracestate;
        } else {
            // Two changes in three bring a customer in or move one; the book stays near 670.
            QList<CustomerBookEntity> batch;
            for (int i = random.pick(1, 4); i > 0; --i) {
                const int kind = random.pick(0, 9);
                // Six kinds in ten are type 1, three are type 0 and one is type 2, which must
                // change nothing.
                batch.append(random.customer(random.anyCid(), kind < 6 ? 1 : kind < 9 ? 0 : 2));
            }
            model.modifyData(batch);
            for (const CustomerBookEntity& entry : batch) {
                if (entry.updateType == 1) {
                    expected.insert(entry.cid, entry);
                } else if (entry.updateType == 0) {
                    expected.remove(entry.cid);
                }
            }
        }
        const QList<qint64> recentAfter = Mirror::cidsOf(model.data()->recentDatas);
        // Counts customers that are in the recent list on one side of the batch only, so one that
        // leaves and returns within a batch is not counted.
        for (const qint64 cid : recentBefore) {
            leftRecent += recentAfter.contains(cid) ? 0 : 1;
        }
        for (const qint64 cid : recentAfter) {
            cameIntoRecent += recentBefore.contains(cid) ? 0 : 1;
        }
        const CustomerBookUIData& changed = *model.data();
        const CustomerBookUIData built = fullBuild(expected);
        // With one possible order only, the lists must agree row for row, which also fixes who is
        // the last within the bound.
        ASSERT_EQ(Mirror::cidsOf(changed.recentDatas), Mirror::cidsOf(built.recentDatas))
            << "batch " << batchNumber;
        ASSERT_EQ(Mirror::cidsOf(changed.datas), Mirror::cidsOf(built.datas)) << "batch " << batchNumber;
        ASSERT_EQ(changed.levelArray, built.levelArray) << "batch " << batchNumber;
        ASSERT_EQ(changed.nameLetter, built.nameLetter) << "batch " << batchNumber;
        ASSERT_EQ(groupRows(changed), groupRows(built)) << "batch " << batchNumber;
        for (const Table table : {Table::Recent, Table::Level, Table::Letter}) {
            ASSERT_EQ(mirror.mirrored(table), mirror.actual(table)) << "batch " << batchNumber;
        }
    }
    // The book stayed past the recent rows, and rows went in and out of them both ways.
    EXPECT_GT(expected.size(), 600);
    EXPECT_GT(leftRecent, 1000);
    EXPECT_GT(cameIntoRecent, 1000);
}

} // namespace
