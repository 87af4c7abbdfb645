/*
 * Drives a customer book model through inserts, removals, moves, level changes and background
 * builds, and checks both the lists it ends with and the change notices it sends on the way. Most
 * tests fill a CustomerBookUIData directly, hand it to a CustomerBookListModel, attach a Recorder
 * and then call the model. The recorder turns a notice into a short text such as "level +sec 2",
 * so an expected stream is a plain list of strings. The build tests give the model a reader
 * function instead, start loadDataFromDB and let the build finish or be dropped before they look
 * at the lists.
 */
#include "customers/CustomerBookListModel.h"
#include "platform/foundation/Dispatch.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSemaphore>

#include <algorithm>
#include <functional>

namespace {

using Entry = CustomerBookUIData::Entry;
using Change = CustomerBookChange;

// A customer whose name is its own pinyin, so the pinyin and the first letter are plain to read.
CustomerBookEntity customer(qint64 cid, const QString& pinyin, qint64 contacttime, const QString& marklevel,
                            int updateType = 1) {
    CustomerBookEntity entry;
    entry.cid = cid;
    entry.name = pinyin;
    entry.nameFullPY = pinyin;
    entry.contacttime = contacttime;
    entry.marklevel = marklevel;
    entry.updateType = updateType;
    return entry;
}

// A type-0 entry, which makes modifyData take the cid out of the book. Its level, name and time
// are blank and do not match those of the listed customer, so the rows to delete have to be found
// from the listed entry, not from this one.
CustomerBookEntity removal(qint64 cid) {
    return customer(cid, {}, 0, {}, 0);
}

// The entries are sorted newest contact first before the book sees them. The sort is stable, so
// customers with equal times keep the order they were given in, which the equal-time case below
// counts on. generateDatas comes first because the two calls after it take no list and work from
// what the book holds by then.
std::shared_ptr<CustomerBookUIData> builtBook(const QList<CustomerBookEntity>& customers) {
    auto book = std::make_shared<CustomerBookUIData>();
    QList<Entry> entries;
    for (const CustomerBookEntity& c : customers) {
        entries.append(std::make_shared<CustomerBookEntity>(c));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a->contacttime > b->contacttime; });
    book->generateDatas(entries);
    book->generateRecentDatas();
    book->generateGroups();
    return book;
}

// Turns a notice into one line to compare: an insert in the recent table at section 0, row 3 reads
// "recent +row 0.3". Section notices leave the row out, and bar notices keep the table's name, so
// they show up in that table's stream.
QString text(const Change& change) {
    // Indexed by the numeric value of the enum, so these names must stay in the enum's order; a
    // table added there needs a name here.
    static const char* const tables[] = {"recent", "level", "letter"};
    const QString table = QString::fromLatin1(tables[int(change.table)]);
    const QString at = QStringLiteral("%1.%2").arg(change.section).arg(change.row);
    switch (change.kind) {
    case Change::Kind::RowInserted:
        return table + " +row " + at;
    case Change::Kind::RowDeleted:
        return table + " -row " + at;
    case Change::Kind::SectionInserted:
        return table + " +sec " + QString::number(change.section);
    case Change::Kind::SectionDeleted:
        return table + " -sec " + QString::number(change.section);
    case Change::Kind::TableReloaded:
        return table + " reload";
    case Change::Kind::IndexBarReloaded:
        return table + " bar";
    case Change::Kind::BuildStarted:
        // The two build notices carry no table name, so Recorder::of leaves them out and they are
        // seen only in the full list.
        return QStringLiteral("build start");
    case Change::Kind::BuildFinished:
        return QStringLiteral("build end");
    }
    // Reached only by a kind the switch does not name. Having no default lets a compiler warn when
    // a new kind is added without a text.
    return {};
}

// The order of the rows is kept, so comparing two results compares their order as well as their
// members.
QList<qint64> cids(const QList<Entry>& list) {
    QList<qint64> result;
    for (const Entry& entry : list) {
        result.append(entry->cid);
    }
    return result;
}

// The list without the cid, built anew: a list emptied by removal keeps its storage, and Qt
// compares an empty list that has storage with one that has none by a memcmp from a null
// pointer, which the undefined-behaviour sanitizer rejects.
QList<qint64> without(const QList<qint64>& list, qint64 cid) {
    QList<qint64> result;
    for (const qint64 listed : list) {
        if (listed != cid) {
            result.append(listed);
        }
    }
    return result;
}

// How often the cid is listed in datas, the recent list and every level and letter group.
int timesListed(const CustomerBookUIData& book, qint64 cid) {
    // In a book within the recent list's bound, a customer listed properly counts 4: once in
    // datas, once in the recent list, once in a level group and once in a letter group. A count of
    // 0 means that nothing of it is left.
    int count = int(cids(book.datas).count(cid) + cids(book.recentDatas).count(cid));
    for (const CustomerSectionRows& group : book.levelDictionary) {
        count += int(cids(group.toList()).count(cid));
    }
    for (const CustomerSectionRows& group : book.nameDictionary) {
        count += int(cids(group.toList()).count(cid));
    }
    return count;
}

// The lists as the three tables read them: every group in section order.
void expectConsistent(const CustomerBookUIData& book) {
    // The arrays give the section order and the dictionaries the rows, so the two must name the
    // same groups. A size difference shows a group without a section, or a section without a
    // group.
    EXPECT_EQ(book.levelArray.size(), book.levelDictionary.size());
    EXPECT_EQ(book.nameLetter.size(), book.nameDictionary.size());
    qsizetype levelRows = 0;
    for (const QString& level : book.levelArray) {
        // A lookup of a missing key gives an empty group, so this fails both for a section whose
        // key has no group and for one whose last row went without the section being deleted.
        EXPECT_FALSE(book.levelDictionary.value(level).isEmpty()) << level.toStdString();
        levelRows += book.levelDictionary.value(level).size();
    }
    qsizetype letterRows = 0;
    for (const QString& letter : book.nameLetter) {
        EXPECT_FALSE(book.nameDictionary.value(letter).isEmpty()) << letter.toStdString();
        letterRows += book.nameDictionary.value(letter).size();
    }
    // A customer belongs to one level group and one letter group, so the rows of either table add
    // up to the whole book. The sum is held against datas and not the recent list, which is cut
    // off at its bound.
    EXPECT_EQ(levelRows, book.datas.size());
    EXPECT_EQ(letterRows, book.datas.size());
}

class Recorder {
public:
    // The connection has no context object and lasts as long as the model, while the handler
    // writes into this recorder. The model must therefore send nothing once the recorder is gone.
    // Attaching it after the book is built keeps the setup out of the stream.
    explicit Recorder(CustomerBookListModel& model) {
        QObject::connect(&model, &CustomerBookListModel::changed,
                         [this](const Change& change) { all.append(text(change)); });
    }
    // Keeps the notices of one table in the order they came. The space behind the name makes the
    // match cover the whole first word.
    QStringList of(const QString& table) const {
        return all.filter(QRegularExpression(QStringLiteral("^") + table + QStringLiteral(" ")));
    }
    // Public so that a test can clear it between steps and then see the notices of the next step
    // alone.
    QStringList all;
};

// Named in the order their sections take in the level table. A customer with an empty level goes
// under "#级", which comes behind all five.
const QString H = QStringLiteral("H级");
const QString A = QStringLiteral("A级");
const QString B = QStringLiteral("B级");
const QString C = QStringLiteral("C级");
const QString U = QStringLiteral("未知");

// One starting book, one change to it, and what must follow: the notices of each table and then
// the lists themselves. The streams are kept apart by table, so a case fixes the order of notices
// within a table but not between tables.
struct ListCase {
    const char* name;
    QList<CustomerBookEntity> book;
    std::function<void(CustomerBookListModel&)> change;
    QStringList recentStream;
    QStringList levelStream;
    QStringList letterStream;
    QList<qint64> recent;
    QStringList levels;
    QStringList letters;
};

// The cases show how a group's first and last customer are announced. A first customer comes as
// "+sec" alone, with no row notice, since the new section already holds it. A last customer goes
// as "-row" followed by "-sec".
TEST(CustomerBookListModelTest, SingleChangesEditTheRightRowsAndSections) {
    // The entry is captured by copy because the returned function runs later, in the loop over the
    // cases, when the argument is gone.
    const auto insert = [](CustomerBookEntity entry) {
        return [entry](CustomerBookListModel& model) { model.insertDatas({entry}); };
    };
    const auto remove = [](qint64 cid) {
        return [cid](CustomerBookListModel& model) { model.modifyData({removal(cid)}); };
    };
    // In the first case the newcomer's time 11 beats 10, so it takes recent row 0; its level falls
    // between C and "#级" in [A, C, "#级"], which is section 2; and D follows A, B and C as section
    // 3. In the equal-pinyin case customer 4 ties with 1 and 2 in time and pinyin and goes behind
    // both, ahead of customer 3: row 2 in all three tables.
    const QList<ListCase> cases = {
        {"the first unknown level opens a section between C and #",
         {customer(1, "an", 10, A), customer(2, "bo", 9, C), customer(3, "ce", 8, {})},
         insert(customer(4, "du", 11, U)),
         {"recent +row 0.0"},
         {"level +sec 2", "level bar"},
         {"letter +sec 3", "letter bar"},
         {4, 1, 2, 3},
         {A, C, U, "#级"},
         {"A", "B", "C", "D"}},
        {"the first H customer opens section 0",
         {customer(1, "an", 10, A), customer(2, "bo", 9, C), customer(3, "ce", 8, {})},
         insert(customer(4, "du", 5, H)),
         {"recent +row 0.3"},
         {"level +sec 0", "level bar"},
         {"letter +sec 3", "letter bar"},
         {1, 2, 3, 4},
         {H, A, C, "#级"},
         {"A", "B", "C", "D"}},
        {"removing the last H customer deletes section 0 and its letter",
         {customer(1, "an", 10, A), customer(2, "bo", 9, H)},
         remove(2),
         {"recent -row 0.1"},
         {"level -row 0.0", "level -sec 0", "level bar"},
         {"letter -row 1.0", "letter -sec 1", "letter bar"},
         {1},
         {A},
         {"A"}},
        {"the first # customer opens a new last section",
         {customer(1, "an", 10, A), customer(2, "bo", 9, A)},
         insert(customer(3, "9lives", 8, A)),
         {"recent +row 0.2"},
         {"level +row 0.0", "level bar"},
         {"letter +sec 2", "letter bar"},
         {1, 2, 3},
         {A},
         {"A", "B", "#"}},
        {"a first D opens its section before E",
         {customer(1, "an", 10, A), customer(2, "ed", 9, A)},
         insert(customer(3, "du", 8, A)),
         {"recent +row 0.2"},
         {"level +row 0.1", "level bar"},
         {"letter +sec 1", "letter bar"},
         {1, 2, 3},
         {A},
         {"A", "D", "E"}},
        {"a first D opens its section before # when no greater letter exists",
         {customer(1, "an", 10, A), customer(2, "9x", 9, A)},
         insert(customer(3, "du", 8, A)),
         {"recent +row 0.2"},
         {"level +row 0.2", "level bar"},
         {"letter +sec 1", "letter bar"},
         {1, 2, 3},
         {A},
         {"A", "D", "#"}},
        {"a customer without name goes to the empty letter, the first section",
         {customer(1, "an", 10, A), customer(2, "9x", 9, A)},
         insert(customer(3, {}, 8, A)),
         {"recent +row 0.2"},
         {"level +row 0.0", "level bar"},
         {"letter +sec 0", "letter bar"},
         {1, 2, 3},
         {A},
         {"", "A", "#"}},
        {"equal pinyin and equal contact time: the newcomer goes behind",
         {customer(1, "an", 10, A), customer(2, "an", 10, A), customer(3, "bo", 9, A)},
         insert(customer(4, "an", 10, A)),
         {"recent +row 0.2"},
         {"level +row 0.2", "level bar"},
         {"letter +row 0.2", "letter bar"},
         {1, 2, 4, 3},
         {A},
         {"A", "B"}},
        {"a type-0 entry for an unlisted customer changes nothing",
         {customer(1, "an", 10, A)},
         remove(7),
         {},
         {},
         {},
         {1},
         {A},
         {"A"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a book and a model of its own, so no case depends on those before it.
        CustomerBookListModel model(builtBook(c.book));
        Recorder recorder(model);
        c.change(model);
        EXPECT_EQ(recorder.of("recent"), c.recentStream);
        EXPECT_EQ(recorder.of("level"), c.levelStream);
        EXPECT_EQ(recorder.of("letter"), c.letterStream);
        EXPECT_EQ(cids(model.data()->recentDatas), c.recent);
        EXPECT_EQ(model.data()->levelArray, c.levels);
        EXPECT_EQ(model.data()->nameLetter, c.letters);
        EXPECT_EQ(cids(model.data()->datas), c.recent); // the recent list is the whole book here
        expectConsistent(*model.data());
    }
}

// One type-1 entry changes the time, the name and the level of a listed customer at once, so the
// customer has to move in all three tables.
TEST(CustomerBookListModelTest, ALaterContactMovesTheCustomerToTheTopAndIntoItsNewSections) {
    CustomerBookListModel model(
        builtBook({customer(1, "an", 10, A), customer(2, "bo", 20, B), customer(3, "ce", 5, C)}));
    Recorder recorder(model);

    model.modifyData({customer(3, "du", 30, H)});

    // The customer is first taken out of its old places in all three tables and then put into the
    // new ones. The insert positions therefore count without it: the levels are [A, B] by then, so
    // H opens section 0, and the letters are [A, B], so D opens section 2.
    EXPECT_EQ(recorder.all, (QStringList{"recent -row 0.2", "level -row 2.0", "level -sec 2", "level bar",
                                         "letter -row 2.0", "letter -sec 2", "letter bar", "recent +row 0.0",
                                         "level +sec 0", "level bar", "letter +sec 2", "letter bar"}));
    EXPECT_EQ(cids(model.data()->recentDatas), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(model.data()->levelArray, (QStringList{H, A, B}));
    EXPECT_EQ(model.data()->nameLetter, (QStringList{"A", "B", "D"}));
    // Looked up by cid, the customer must be the new entry with the new name, not the old one
    // moved to another row.
    EXPECT_EQ(model.data()->levelFindObject(3)->showPinYin(), "du");
    expectConsistent(*model.data());
}

// A reader of its own may hand the customers over in any order: each still leaves its place
// whole when it goes, in whatever order they go, and no other row moves.
TEST(CustomerBookListModelTest, CustomersGivenOutOfTimeOrderStillLeaveTheirOwnPlace) {
    const struct {
        const char* name;
        QList<qint64> times; // of customers 1, 2, ... in the order given
    } cases[] = {
        {"oldest first", {10, 20, 30, 40, 50}},
        {"shuffled", {30, 10, 50, 20, 40}},
        {"newest first but one", {50, 40, 10, 30, 20}},
        {"with equal times", {20, 40, 20, 10, 40}},
    };
    const QStringList pinyins = {"an", "bo", "ce", "di", "ed"};
    // A stands twice, so customers 1 and 4 share a level section, which must outlive whichever of
    // them goes first. The other levels have one customer each and lose their section with it.
    const QStringList levels = {A, B, C, A, H};
    for (const auto& c : cases) {
        // The cids start in ascending order because next_permutation stops when it comes round to
        // that order again. Starting there, the loop visits all 120 orders of five customers for
        // each case.
        QList<qint64> leaving;
        for (qsizetype i = 0; i < c.times.size(); ++i) {
            leaving.append(i + 1);
        }
        do {
            QStringList order;
            for (const qint64 cid : leaving) {
                order.append(QString::number(cid));
            }
            SCOPED_TRACE(std::string(c.name) + ", leaving in the order " + order.join(',').toStdString());
            // The entries are made anew for each order, since the removals empty the book.
            // builtBook is not used here: it would sort them by time, and the order given is what
            // this test is about.
            QList<Entry> entries;
            for (qsizetype i = 0; i < c.times.size(); ++i) {
                entries.append(
                    std::make_shared<CustomerBookEntity>(customer(i + 1, pinyins[i], c.times[i], levels[i])));
            }
            auto book = std::make_shared<CustomerBookUIData>();
            book->generateDatas(entries);
            book->generateRecentDatas();
            book->generateGroups();
            CustomerBookListModel model(book);
            Recorder recorder(model);
            for (const qint64 cid : leaving) {
                // The expected lists and the row are read before the removal. Taking the cid out
                // of the old list also fixes the order of those who stay, so a neighbour that
                // moved would fail the comparison.
                const QList<qint64> datas = without(cids(book->datas), cid);
                const QList<qint64> recent = without(cids(book->recentDatas), cid);
                const qsizetype recentRow = cids(book->recentDatas).indexOf(cid);
                // Cleared before each removal, so that the recent stream below holds this one step
                // and must be exactly one deleted row.
                recorder.all.clear();
                model.modifyData({removal(cid)});
                EXPECT_EQ(timesListed(*book, cid), 0) << cid;
                EXPECT_EQ(book->levelFindObject(cid), nullptr) << cid;
                EXPECT_EQ(cids(book->datas), datas) << cid;
                EXPECT_EQ(cids(book->recentDatas), recent) << cid;
                EXPECT_EQ(recorder.of("recent"), QStringList{QStringLiteral("recent -row 0.%1").arg(recentRow)})
                    << cid;
                for (const qint64 stays : datas) {
                    EXPECT_EQ(timesListed(*book, stays), 4) << stays;
                }
            }
            EXPECT_TRUE(book->datas.isEmpty());
            EXPECT_TRUE(book->recentDatas.isEmpty());
        } while (std::next_permutation(leaving.begin(), leaving.end()));
    }
}

// Each batch meets the same book: customer 2 with time 20 ahead of customer 1 with time 10.
// Customer 5 is not listed at the start.
TEST(CustomerBookListModelTest, BatchesKeepEachCustomerOnceAndSkipWhatTheyCannotApply) {
    struct Case {
        const char* name;
        QList<CustomerBookEntity> batch;
        QList<qint64> datas;
        // Empty where the case leaves customer 5 unlisted; the lookup by cid is then skipped.
        QString pinyinOf5;
    };
    // Carries a time, a name and a level that would bring customer 1 to the top if it were
    // applied, so an unchanged order {2, 1} shows that type 2 was passed over.
    CustomerBookEntity type2 = customer(1, "zz", 99, H);
    type2.updateType = 2;
    // In the case of the last type-1 entry, time 40 puts customer 5 ahead of customer 2 with 20.
    // Had the first entry won, time 15 would have put it behind, as in the first case, which
    // expects {2, 5, 1}.
    const QList<Case> cases = {
        {"type 1 for an unlisted customer inserts it", {customer(5, "ea", 15, A)}, {2, 5, 1}, "ea"},
        {"type 2 changes nothing", {type2}, {2, 1}, {}},
        {"an entry without cid is ignored", {customer(0, "ea", 15, A)}, {2, 1}, {}},
        {"the last type-1 entry of a cid wins",
         {customer(5, "ea", 15, A), customer(5, "fa", 40, B)},
         {5, 2, 1},
         "fa"},
        {"a type-0 entry after a type-1 entry removes the customer",
         {customer(5, "ea", 15, A), removal(5)},
         {2, 1},
         {}},
        {"a listed cid named twice stays once",
         {customer(1, "ga", 50, C), customer(1, "ha", 60, C)},
         {1, 2},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerBookListModel model(builtBook({customer(1, "an", 10, A), customer(2, "bo", 20, B)}));
        model.modifyData(c.batch);
        EXPECT_EQ(cids(model.data()->datas), c.datas);
        for (const qint64 cid : c.datas) {
            EXPECT_EQ(timesListed(*model.data(), cid), 4) << cid;
        }
        // An entry without cid must not turn up in a list or a group under cid 0 either.
        EXPECT_EQ(timesListed(*model.data(), 0), 0);
        // levelFindObject gives null for a customer that is not listed, so the result is used only
        // in the cases that leave customer 5 in the book.
        if (!c.pinyinOf5.isEmpty()) {
            EXPECT_EQ(model.data()->levelFindObject(5)->showPinYin(), c.pinyinOf5);
        }
        expectConsistent(*model.data());
    }
}

// The record carries a cid, a level and a trace state, but no name and no contact time. The model
// must take over the two new values and keep the rest of the listed entry, so the recent order
// stays and no recent or letter notice comes.
TEST(CustomerBookListModelTest, ALevelChangeMovesTheCustomerAndReloadsTheLevelTable) {
    CustomerBookListModel model(builtBook({customer(1, "an", 10, A), customer(2, "bo", 20, B)}));
    Recorder recorder(model);
    CustomerBookEntity record;
    record.cid = 1;
    record.marklevel = H;
    record.tracestate = QStringLiteral("到店");

    model.notifyLevelChange(record);

    // Customer 1 is the only one under A, so its row goes and then section 0 with it, leaving [B].
    // H comes before B and opens a new section 0. The level table is then reloaded as a whole,
    // with its index bar.
    EXPECT_EQ(recorder.all, (QStringList{"level -row 0.0", "level -sec 0", "level bar", "level +sec 0",
                                         "level bar", "level reload", "level bar"}));
    EXPECT_EQ(model.data()->levelArray, (QStringList{H, B}));
    EXPECT_EQ(model.data()->levelFindObject(1)->tracestate, QStringLiteral("到店"));
    EXPECT_EQ(cids(model.data()->recentDatas), (QList<qint64>{2, 1}));

    // A record for a cid that is not listed must send no notice at all, not even the closing
    // reload.
    recorder.all.clear();
    record.cid = 9;
    model.notifyLevelChange(record);
    EXPECT_TRUE(recorder.all.isEmpty());
}

TEST(CustomerBookListModelTest, TimeEventFlagsFollowTheSetOfCustomersWithAReminderAhead) {
    auto book = builtBook({customer(1, "an", 10, A), customer(2, "bo", 20, B), customer(3, "ce", 30, C)});
    // The first of datas is the newest contact, customer 3. Its flag is set beforehand to show
    // that generateTimeEvent also clears the flag of a customer missing from the set; 99 is listed
    // nowhere and has no effect.
    book->datas.first()->hadEventLabel = 1;
    book->generateTimeEvent({2, 99});
    EXPECT_EQ(book->levelFindObject(1)->hadEventLabel, 0);
    EXPECT_EQ(book->levelFindObject(2)->hadEventLabel, 1);
    EXPECT_EQ(book->levelFindObject(3)->hadEventLabel, 0);
}

// What a finished build announces before "build end". The end is left out because a batch held
// back during the build puts its own notices in between.
const QStringList kBuildStream = {"build start",   "recent reload", "level reload",
                                  "letter reload", "level bar",     "letter bar"};

TEST(CustomerBookListModelTest, TheBuildKeepsTheNewest500RecentAndChangesKeepThemTheNewest500) {
    // Customer 1000 + i has time 5000 - i, so the store reads newest first and cid 1500, at row
    // 500, is the one customer past the recent list. All names start with p and share one letter
    // section; the levels alternate between H and A.
    CustomerBookListModel::Customers store;
    for (qint64 i = 0; i < 501; ++i) {
        store.append(customer(1000 + i, QStringLiteral("p%1").arg(i), 5000 - i, i % 2 ? A : H));
    }
    auto book = std::make_shared<CustomerBookUIData>();
    CustomerBookListModel model(book, [store] { return store; });
    Recorder recorder(model);

    model.loadDataFromDB();
    // The build runs in the background, so the lists are checked only after its last notice has
    // come. If it does not come, the test ends here.
    ASSERT_TRUE(waitFor([&] { return recorder.all.contains("build end"); }));

    EXPECT_EQ(recorder.all, (kBuildStream + QStringList{"build end"}));
    EXPECT_EQ(book->datas.size(), 501);
    EXPECT_EQ(book->recentDatas.size(), 500);
    EXPECT_FALSE(cids(book->recentDatas).contains(1500));
    EXPECT_EQ(book->levelArray, (QStringList{H, A}));
    EXPECT_EQ(book->nameLetter, (QStringList{"P"}));
    expectConsistent(*book);

    // A newest customer comes in at the top, and the 500th row leaves the end.
    recorder.all.clear();
    // Time 6000 beats the newest, 5000, so the customer takes row 0. The recent list holds 501
    // rows for a moment, and its last, cid 1499 at row 500, is then dropped, which leaves 1498 at
    // the end.
    model.insertDatas({customer(9, "aa", 6000, B)});
    EXPECT_EQ(book->recentDatas.size(), 500);
    EXPECT_EQ(cids(book->recentDatas).first(), 9);
    EXPECT_EQ(cids(book->recentDatas).last(), 1498);
    EXPECT_EQ(recorder.of("recent"), (QStringList{"recent +row 0.0", "recent -row 0.500"}));

    // A recent customer goes, and the next of the book comes back at the end.
    recorder.all.clear();
    // Customer 9 stands at row 0 by now, so cid 1000 leaves row 1. With 499 rows left, the next of
    // the book, cid 1499, fills the free place at row 499.
    model.modifyData({removal(1000)});
    EXPECT_EQ(book->recentDatas.size(), 500);
    EXPECT_EQ(cids(book->recentDatas).last(), 1499);
    EXPECT_EQ(recorder.of("recent"), (QStringList{"recent -row 0.1", "recent +row 0.499"}));

    // A customer older than the recent rows takes none.
    recorder.all.clear();
    // Time 1 is older than the rest, so the customer goes to the end of datas, past the bound. The
    // whole book grows to 502 and the recent table must hear nothing.
    model.insertDatas({customer(10, "ab", 1, B)});
    EXPECT_EQ(book->datas.size(), 502);
    EXPECT_EQ(cids(book->recentDatas).last(), 1499);
    EXPECT_TRUE(recorder.of("recent").isEmpty());
}

// Books just under, at and just past the recent list's bound, changed at its top, at its last
// row, just past it and at the book's end: the recent list is then the newest 500 of the book,
// and the rows it announced, replayed as they came, lead a table to it.
TEST(CustomerBookListModelTest, AroundTheRecentBoundEveryChangeLeavesTheNewest500) {
    constexpr qsizetype kLimit = CustomerBookUIData::kRecentLimit;
    // Customer 1000 + row, ten seconds apart, the newest first.
    const auto timeOfRow = [](qsizetype row) { return qint64(10 * (5000 - row)); };
    const auto insert = [](CustomerBookEntity entry) {
        return [entry](CustomerBookListModel& model) { model.insertDatas({entry}); };
    };
    const auto modify = [](CustomerBookEntity entry) {
        return [entry](CustomerBookListModel& model) { model.modifyData({entry}); };
    };
    // Adding 5 to a row's time places a newcomer between two neighbours. With a bound of 500, row
    // 498 has time 45020 and row 499 has 45010, so 45015 goes in at row 499. Row -1 stands for
    // 50010, which is newer than row 0 with 50000.
    const struct {
        const char* name;
        std::function<void(CustomerBookListModel&)> change;
    } changes[] = {
        {"a newest customer comes", insert(customer(1, "xa", timeOfRow(-1), A))},
        {"a customer comes at the last recent row", insert(customer(2, "xb", timeOfRow(kLimit - 1) + 5, A))},
        {"a customer comes just past the recent rows", insert(customer(3, "xc", timeOfRow(kLimit) + 5, A))},
        {"an oldest customer comes", insert(customer(4, "xd", 1, A))},
        {"the newest goes", modify(removal(1000))},
        {"the last recent customer goes", modify(removal(1000 + kLimit - 1))},
        {"the first customer past the recent rows goes", modify(removal(1000 + kLimit))},
        {"the newest moves to the end", modify(customer(1000, "p0", 1, H))},
        {"the one at the last recent row moves to the top",
         modify(customer(1000 + kLimit - 1, "q", timeOfRow(-1), H))},
        {"the first past the recent rows moves to the top",
         modify(customer(1000 + kLimit, "r", timeOfRow(-1), H))},
    };
    // In the smaller books some of the cids named above are not listed: with 499 customers the
    // last is 1498. A removal of 1499 or 1500 then finds nothing, and a type-1 entry for one
    // inserts it instead of moving it.
    for (const qsizetype size : {kLimit - 1, kLimit, kLimit + 1}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::to_string(size) + " customers: " + c.name);
            QList<CustomerBookEntity> customers;
            for (qsizetype row = 0; row < size; ++row) {
                customers.append(customer(1000 + row, QStringLiteral("p%1").arg(row), timeOfRow(row), A));
            }
            const auto book = builtBook(customers);
            // The starting list must already be the newest part of the book; otherwise the
            // comparisons after the change would prove nothing about the change.
            ASSERT_EQ(cids(book->recentDatas), cids(book->datas.mid(0, kLimit)));
            CustomerBookListModel model(book);
            QList<qint64> shown = cids(book->recentDatas);
            // Replays the recent notices onto a copy of the starting rows. Since the lists are
            // read while the handler runs, each notice has to come straight after its own edit:
            // two edits made before the first notice would leave the copy behind and fail the
            // comparison at that step.
            QObject::connect(&model, &CustomerBookListModel::changed, [&](const Change& change) {
                if (change.table != Change::Table::Recent) {
                    return;
                }
                const QList<qint64> now = cids(book->recentDatas);
                if (change.kind == Change::Kind::RowInserted) {
                    // The row is checked against both lists before it is used. Inserting at the
                    // very end is allowed in the copy, so that bound is "at most", while the row
                    // read must exist already.
                    ASSERT_LT(change.row, now.size());
                    ASSERT_LE(change.row, shown.size());
                    shown.insert(change.row, now.at(change.row));
                } else if (change.kind == Change::Kind::RowDeleted) {
                    ASSERT_LT(change.row, shown.size());
                    shown.removeAt(change.row);
                }
                EXPECT_EQ(shown, now) << "each announced row is a step the list took";
            });
            c.change(model);
            EXPECT_EQ(cids(book->recentDatas), cids(book->datas.mid(0, kLimit)));
            // Catches an edit made without a notice after the last announced one, which the
            // comparison inside the handler cannot see.
            EXPECT_EQ(shown, cids(book->recentDatas));
            expectConsistent(*book);
        }
    }
}

TEST(CustomerBookListModelTest, AStoreThatRepeatsACustomerGivesListsThatHoldItOnceAsItsNewestEntry) {
    struct Case {
        const char* name;
        CustomerBookListModel::Customers store; // newest contact first, as the store reads
        QList<qint64> datas;
        QString pinyinOf5;
    };
    // The store reads newest first, so the first entry met for a cid is the one to keep. In the
    // second case customer 5 stays with time 50 under A and E; its repeat with time 10 must open
    // neither a C nor a Z section. In the third, cid 0 is dropped although it stands first.
    const QList<Case> cases{
        {"a repeat right after",
         {customer(5, "ea", 50, A), customer(5, "fa", 40, B), customer(2, "bo", 20, B)},
         {5, 2},
         "ea"},
        {"a repeat further down, under another level and letter",
         {customer(5, "ea", 50, A), customer(2, "bo", 20, B), customer(5, "zu", 10, C)},
         {5, 2},
         "ea"},
        {"three times, and an entry without cid",
         {customer(0, "na", 60, H), customer(5, "ea", 50, A), customer(5, "ea", 50, A),
          customer(5, "ga", 30, A)},
         {5},
         "ea"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto book = std::make_shared<CustomerBookUIData>();
        CustomerBookListModel model(book, [store = c.store] { return store; });
        Recorder recorder(model);
        model.loadDataFromDB();
        ASSERT_TRUE(waitFor([&] { return recorder.all.contains("build end"); }));
        EXPECT_EQ(cids(book->datas), c.datas);
        EXPECT_EQ(timesListed(*book, 5), 4) << "once in each of the four lists";
        EXPECT_EQ(timesListed(*book, 0), 0);
        EXPECT_EQ(book->levelFindObject(5)->showPinYin(), c.pinyinOf5);
        expectConsistent(*book);

        // Removing the customer leaves nothing of it behind.
        model.modifyData({removal(5)});
        EXPECT_EQ(timesListed(*book, 5), 0);
        // In the third case customer 5 was the only one, so the book is empty here and must have
        // no sections left.
        expectConsistent(*book);
    }
}

TEST(CustomerBookListModelTest, ABatchDuringTheBuildIsHeldBackAndAppliedAfterIt) {
    // Starts without a permit, so the reader blocks until the test releases one. The batch below
    // is thus sure to arrive while the build is still running.
    QSemaphore gate;
    auto book = std::make_shared<CustomerBookUIData>();
    CustomerBookListModel model(book, [&gate] {
        gate.acquire();
        return CustomerBookListModel::Customers{customer(2, "bo", 20, B), customer(1, "an", 10, A)};
    });
    Recorder recorder(model);

    model.loadDataFromDB();
    model.modifyData({customer(3, "ce", 30, C), removal(1)});
    // Until the reader has delivered, the batch may neither change the lists nor send a notice.
    EXPECT_TRUE(book->datas.isEmpty());
    EXPECT_EQ(recorder.all, QStringList{"build start"});
    gate.release();
    ASSERT_TRUE(waitFor([&] { return recorder.all.contains("build end"); }));

    // The build gives customers 2 and 1, with levels and letters both [A, B]. The held batch
    // follows before "build end". Its removal is applied ahead of its insert although it was given
    // second: customer 1 leaves row 1 and section 0 of both groupings, and customer 3 then enters
    // at recent row 0 and opens section 1 behind B.
    EXPECT_EQ(recorder.all,
              (kBuildStream + QStringList{"recent -row 0.1", "level -row 0.0", "level -sec 0", "level bar",
                                          "letter -row 0.0", "letter -sec 0", "letter bar", "recent +row 0.0",
                                          "level +sec 1", "level bar", "letter +sec 1", "letter bar",
                                          "build end"}));
    EXPECT_EQ(cids(book->datas), (QList<qint64>{3, 2}));
    EXPECT_EQ(book->levelArray, (QStringList{B, C}));
    expectConsistent(*book);
}

// Replaces the lists while a build is still blocked in its reader. Neither the customers read nor
// the batch held back may reach the new lists.
TEST(CustomerBookListModelTest, ABuildRunningAtSignOutNeverFillsTheNextLists) {
    QSemaphore gate;
    CustomerBookListModel model(std::make_shared<CustomerBookUIData>(), [&gate] {
        gate.acquire();
        return CustomerBookListModel::Customers{customer(1, "an", 10, A)};
    });
    Recorder recorder(model);

    model.loadDataFromDB();
    model.modifyData({customer(3, "ce", 30, C)});
    auto next = std::make_shared<CustomerBookUIData>();
    model.setData(next);
    gate.release();
    // The reader uses the gate, a local of this test, so it has to be finished before the test
    // returns. Handling the pending events afterwards gives a late result its chance to arrive
    // before the lists are checked.
    Dispatch::waitForBackground();
    QCoreApplication::processEvents();

    EXPECT_TRUE(next->datas.isEmpty());
    EXPECT_TRUE(next->levelArray.isEmpty());
    EXPECT_FALSE(model.isBuilding());
    // The dropped build sends no end notice, so the start stays the only one.
    EXPECT_EQ(recorder.all, QStringList{"build start"});
}

} // namespace
