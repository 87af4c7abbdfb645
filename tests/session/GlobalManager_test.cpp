/*
 * Checks the lists the shared GlobalManager holds and its lookup of a customer id among the
 * pending leads. The tests work on one shared instance, so the fixture puts null back into both
 * slots after each of them, and a list set in one test does not reach the next. The leads come
 * from a helper that fills in just their cid.
 */
#include "session/GlobalManager.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<PendingMessageData> leadsWithIds(std::initializer_list<qint64> ids) {
    auto data = std::make_shared<PendingMessageData>();
    for (const qint64 id : ids) {
        PendingMessageEntity lead;
        lead.cid = id;
        data->pendingMessageEntityList.append(lead);
    }
    return data;
}

class GlobalManagerTest : public testing::Test {
protected:
    void TearDown() override {
        GlobalManager::shareInstance().setPendingData(nullptr);
        GlobalManager::shareInstance().setCustomerBookUIData(nullptr);
    }
};

// With no list set, the lookup has to answer false without reading through the null pointer.
TEST_F(GlobalManagerTest, NoLeadListLoadedYetMeansNoCustomerIsALead) {
    EXPECT_EQ(GlobalManager::shareInstance().pendingData(), nullptr);
    EXPECT_EQ(GlobalManager::shareInstance().customerBookUIData(), nullptr);
    EXPECT_FALSE(GlobalManager::shareInstance().isCidExistInPendingData(5));
}

struct CidCase {
    QVariant asked;
    bool found;
};

TEST_F(GlobalManagerTest, CustomerIdsCompareAsNumbers) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: it would round to
    // 9007199254740992, and the neighbour asked for below would be found by mistake. The repeated
    // 5 shows that duplicate leads do not disturb the answer.
    GlobalManager::shareInstance().setPendingData(leadsWithIds({3, 5, 5, 9007199254740993}));
    const std::vector<CidCase> cases{
        {5, true},
        {qint64(5), true},
        {5.0, true}, // an integer 5 and a floating 5.0 are one id
        {5.5, false},
        {4, false},
        {qint64(9007199254740993), true},   // 64-bit ids compare exactly...
        {qint64(9007199254740992), false},  // ...not through a double
        {QVariant(), false},
    };
    for (const CidCase& row : cases) {
        EXPECT_EQ(GlobalManager::shareInstance().isCidExistInPendingData(row.asked), row.found)
            << row.asked.toString().toStdString();
    }
    // A list that is set but empty answers like no list.
    GlobalManager::shareInstance().setPendingData(leadsWithIds({}));
    EXPECT_FALSE(GlobalManager::shareInstance().isCidExistInPendingData(5));
}

TEST_F(GlobalManagerTest, HoldsTheCustomerBookListsItIsGiven) {
    auto lists = std::make_shared<CustomerBookUIData>();
    GlobalManager::shareInstance().setCustomerBookUIData(lists);
    EXPECT_EQ(GlobalManager::shareInstance().customerBookUIData(), lists);
}

} // namespace
