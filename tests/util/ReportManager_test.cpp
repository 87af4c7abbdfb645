/*
 * Checks which analytics event each ReportManager operation sends by reading back the names that
 * AnalyticsClient has recorded. The fixture starts the shared client before each test with the
 * configured key and the app's version. Tables pair an operation with its event name, and one
 * helper runs a table and compares the complete record. That comparison needs the record to be
 * empty when the test begins, whereas the forwarding test looks only at what each call adds.
 */
#include "util/ReportManager.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"

#include <gtest/gtest.h>

#include <span>

namespace {

// Keeps the order of recording and drops everything but the names, so a test can compare the
// sequence in a single step.
QStringList sentNames() {
    QStringList names;
    for (const auto& event : AnalyticsClient::sharedInstance().recordedEvents()) {
        names.append(event.name);
    }
    return names;
}

class ReportManagerTest : public testing::Test {
protected:
    void SetUp() override {
        AnalyticsClient::sharedInstance().start(Settings::instance().value("analytics/appKey"),
                                                BundleInfo::shortVersion());
    }
};

struct EventCase {
    // A plain function pointer fits operations that take no arguments. The forwarding report takes
    // two numbers and has a table of its own.
    void (*operation)();
    const char* eventName;
};

// The span lets tables of different lengths share this check.
void expectEachSendsItsEvent(std::span<const EventCase> cases) {
    QStringList expected;
    for (const auto& c : cases) {
        c.operation();
        expected.append(c.eventName);
    }
    // Comparing the whole list once, after all calls, catches a missing event, an extra one, one
    // sent twice and one sent under another operation's name. A single EXPECT per row would miss
    // the extras.
    EXPECT_EQ(sentNames(), expected);
}

TEST_F(ReportManagerTest, OperationsWithNamesOfTheirOwnSendTheirEvents) {
    // These event names do not follow from the operation names, so each pair has to be spelled
    // out: r_clickClick_CalPage_Add sends Click_MorePage_AlertSetPage1, and
    // r_clickMorePage_ScanQRCode sends Click_MorePage_Code. Close neighbours are easily mixed up:
    // r_clickedRegDone sends Click_RegDone, but r_clickedForgetPasswordRegDone sends
    // Fp_Click_RegDone. Spelling and case belong to the name, because an analytics service counts
    // a differently written name as another event.
    const EventCase cases[] = {
        {ReportManager::r_clickClick_CalPage_Add, "Click_MorePage_AlertSetPage1"},
        {ReportManager::r_clickClick_CalPage_Done, "Click_MorePage_AlertSetPage2"},
        {ReportManager::r_clickedForgetPwd, "Click_LoginPage_LostPWD"},
        {ReportManager::r_clickedLogin, "Click_LoginPage_Login"},
        {ReportManager::r_clickedReg, "Click_LoginPage_Reg"},
        {ReportManager::r_viewedRegStep1, "View_RegPage_Step1"},
        {ReportManager::r_viewedRegStep2, "View_RegPage_Step2"},
        {ReportManager::r_clickedConfirmCode, "Click_ResendAuthCode"},
        {ReportManager::r_clickedRegDone, "Click_RegDone"},
        {ReportManager::r_EventedRegSuccess, "Event_RegSucess"},
        {ReportManager::r_EventedRegFail, "Event_RegFail"},
        {ReportManager::r_clickedSendAuthCode, "Fp_Click_SendAuthCode"},
        {ReportManager::r_clickedNext, "Fp_Click_Step1"},
        {ReportManager::r_clickedForgetPasswordRegDone, "Fp_Click_RegDone"},
        {ReportManager::r_clickMoreTab, "Click_MoreTab"},
        {ReportManager::r_clickMorePage_PInfoEditPage, "Click_MorePage_PInfoEditPage"},
        {ReportManager::r_clickMorePage_SYSIMList, "Click_MorePage_SYSIMList"},
        {ReportManager::r_clickMorePage_CHGPWDPage, "Click_MorePage_CHGPWDPage"},
        {ReportManager::r_clickMorePage_ScanQRCode, "Click_MorePage_Code"},
        {ReportManager::r_clickMorePage_CalcPage, "Click_MorePage_CalcPage"},
        {ReportManager::r_clickMorePage_Template, "Click_MorePage_Template"},
        {ReportManager::r_clickMorePage_Update, "Click_MorePage_Update"},
        {ReportManager::r_clickMorePage_AboutUs, "Click_MorePage_AboutUs"},
        {ReportManager::r_clickMorePage_LogOut, "Click_MorePage_LogOut"},
        {ReportManager::r_clickMorePage_UploadInvoices, "Click_Morepage_UploadInvoices"},
        {ReportManager::r_clickMorePage_UploadInvoices_Done, "Click_Morepage_UploadInvoices_Done"},
        {ReportManager::r_clickedSearch, "Click_Search"},
        {ReportManager::r_clickedAdd, "Click_Add"},
        {ReportManager::r_clickedAddCustomer, "Click_Add_Customer"},
        {ReportManager::r_clickedAddAlert, "Click_Add_Alert"},
        {ReportManager::r_clickedAddCode, "Click_Add_Code"},
        {ReportManager::r_clickedCloud, "Click_Cloud"},
    };
    // Guards the table itself: a row lost while editing would otherwise shorten both lists and
    // pass unnoticed. Adding an operation means raising this number.
    ASSERT_EQ(std::size(cases), 32u);
    expectEachSendsItsEvent(cases);
}

TEST_F(ReportManagerTest, OtherOperationsSendTheirOwnNameWithoutThePrefix) {
    // Here the rule is simple: the event is the operation's name without its leading "r_", as
    // r_Click_PendingTab sends Click_PendingTab. The rows are a sample across the pages, and their
    // spelling has to match letter for letter.
    const EventCase cases[] = {
        {ReportManager::r_Click_SMSTemplPage_Udefine, "Click_SMSTemplPage_Udefine"},
        {ReportManager::r_Event_Processed_F, "Event_Processed_F"},
        {ReportManager::r_Event_DELFailed, "Event_DELFailed"},
        {ReportManager::r_Click_PendingTab, "Click_PendingTab"},
        {ReportManager::r_Event_RefreshSucess, "Event_RefreshSucess"},
        {ReportManager::r_Event_PendingPage_FWDFail, "Event_PendingPage_FWDFail"},
        {ReportManager::r_View_MCPage_PBSubPage, "View_MCPage_PBSubPage"},
        {ReportManager::r_Event_MCPage_RankSubPage_DELSucess, "Event_MCPage_RankSubPage_DELSucess"},
        {ReportManager::r_Event_MCPage_PBSubPage_DELFail, "Event_MCPage_PBSubPage_DELFail"},
        {ReportManager::r_Click_Add_TableBar, "Click_Add_TableBar"},
        {ReportManager::r_Click_Write_Reach_ChoiceDealer, "Click_Write_Reach_ChoiceDealer"},
        {ReportManager::r_Hold_Record_Edit, "Hold_Record_Edit"},
        {ReportManager::r_View_CustomerDetailPage, "View_CustomerDetailPage"},
        {ReportManager::r_Event_CustomerDetailPage_TEL_T, "Event_CustomerDetailPage_TEL_T"},
        {ReportManager::r_Click_CustomerDetailPage_Add_Code, "Click_CustomerDetailPage_Add_Code"},
    };
    expectEachSendsItsEvent(cases);
}

TEST_F(ReportManagerTest, ForwardSuccessIsReportedForItsPage) {
    struct Case {
        qint32 page;
        qint32 source;
        const char* eventName; // nullptr: nothing is sent
    };
    // The page decides first. Page 2 then picks its event by source, 0, 1 or 2, and sends nothing
    // for 3 or -1. Page 1 sends the same event whatever the source, shown with 0, 7 and -1. Pages
    // 0 and 3 send nothing, even with a source that page 2 would accept.
    const Case cases[] = {
        {2, 0, "Event_MCPage_RCSubPage_FWDSucess"},
        {2, 1, "Event_MCPage_RankSubPage_FWDSucess"},
        {2, 2, "Event_MCPage_PBSubPage_FWDSucess"},
        {1, 0, "Event_CustomerDetailPage_FWDSucess"},
        {1, 7, "Event_CustomerDetailPage_FWDSucess"},
        {1, -1, "Event_CustomerDetailPage_FWDSucess"},
        {2, 3, nullptr},
        {2, -1, nullptr},
        {0, 0, nullptr},
        {3, 1, nullptr},
    };
    for (const auto& c : cases) {
        // The record grows from row to row, so its length is noted before the call and only the
        // names after it are looked at.
        const qsizetype before = sentNames().size();
        ReportManager::reportForwardPageSouce(c.page, c.source);
        const QStringList sent = sentNames().mid(before);
        // A row without a name expects an empty list, so an event sent by mistake fails the test
        // too.
        const QStringList expected = c.eventName ? QStringList{c.eventName} : QStringList{};
        EXPECT_EQ(sent, expected) << c.page << "," << c.source;
    }
}

} // namespace
