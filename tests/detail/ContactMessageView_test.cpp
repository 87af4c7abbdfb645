/*
 * These tests check what a contact record's bubble says and where its parts stand. A record made
 * by contact() goes through built(), which gives it to a fresh ContactMessageView and lays it out,
 * and the labels' texts and frames are then compared with widths measured here in the same bubble
 * font. Where the layout switches from one line to two is searched for instead of written down, so
 * the checks follow the font's real metrics. All tests share the signed-in user that SetUp puts in
 * UserInfo.
 */
#include "data/net/UserInfo.h"
#include "detail/ContactMessageView.h"
#include "detail/CustomerDetailCell.h"
#include "detail/TimelineMeasure.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const qint64 kMe = 77;
const QString kMyName = QStringLiteral("销售甲");

// The default ids, 12 and 13, differ from kMe, so a record belongs to the signed-in user only
// where a test sets one of its ids to kMe. A matching name alone doesn't do it.
ContactDetailEntity contact(qint64 type, const QString& source = QString(),
                            const QString& target = QString()) {
    ContactDetailEntity made;
    made.type = type;
    made.timeHHmm = QStringLiteral("10:05");
    made.srcSalesName = source;
    made.srcSalesID = 12;
    made.desSalesName = target;
    made.desSalesID = 13;
    return made;
}

// Repeating one character makes the width grow in even steps, which lets a test stand exactly one
// character below or above a limit.
QString repeated(int count) {
    return QString(count, QChar(u'张'));
}

// The box is far wider than the texts measured here, so the result is the width of the unwrapped
// text.
double widthOf(const QString& text, double box = 1000) {
    return TimelineMeasure::textSize(text, KQFlatSettings::bubbleLineFont(), QSizeF(box, 1000)).width();
}

class ContactMessageViewTest : public testing::Test {
protected:
    // UserInfo holds the user statically, so it is set again before each test. The view has no
    // parameter for the current user.
    void SetUp() override {
        MUserInfo me;
        me.userId = kMe;
        me.userName = kMyName;
        me.userToken = QStringLiteral("session");
        UserInfo::setUser(me);
    }

    // A view can show another record without being built again: the waiting-call test calls
    // setEntity and then refreshUI_All on the same view.
    std::unique_ptr<ContactMessageView> built(const ContactDetailEntity& entity) {
        auto view = std::make_unique<ContactMessageView>();
        view->setEntity(entity);
        view->initView();
        view->refreshUI_All();
        return view;
    }

    // Whether the record stands on one line, asked as the view asks for its type's group.
    static bool oneLine(const ContactDetailEntity& record) {
        // Types 6 and 7 name two people and have their own rule. Any other type is put to the
        // phone rule, even one outside the table, so the answer means something only for types
        // that have a layout.
        const bool forward = record.type == 6 || record.type == 7;
        return forward ? ContactMessageView::isDistributeForward_OneLineMode(record, kMe)
                       : ContactMessageView::isPhoneSMSCarCode_OneLineMode(record, kMe);
    }

    // The longest run of "张" as the source that still stands on one line.
    int longestOneLineSource(qint64 type, const QString& target) {
        // The search tries count + 1 and stops at the first length that needs two lines, so the
        // result fits and one more character doesn't. A single character is taken to fit without
        // being tried.
        int count = 1;
        while (oneLine(contact(type, repeated(count + 1), target))) {
            ++count;
        }
        return count;
    }
};

// The rule isn't symmetric. In type 7 either side becomes 我 when its id is kMe, in type 6 only the
// target does, and a call keeps the salesperson's name even when the id matches.
TEST_F(ContactMessageViewTest, TheSignedInSalespersonReadsAsMeInForwardsAndAssignmentsOnly) {
    const struct {
        const char* name;
        ContactDetailEntity record;
        const char* source;
        const char* target;
        const char* action;
    } cases[] = {
        {"my forward to a colleague",
         [] {
             auto c = contact(7, kMyName, QStringLiteral("李雷"));
             c.srcSalesID = kMe;
             return c;
         }(),
         "我", "李雷", "转发给"},
        {"a forward to me",
         [] {
             auto c = contact(7, QStringLiteral("韩梅梅"), kMyName);
             c.desSalesID = kMe;
             return c;
         }(),
         "韩梅梅", "我", "转发给"},
        {"an assignment to me",
         [] {
             auto c = contact(6, QStringLiteral("经理"), kMyName);
             c.desSalesID = kMe;
             return c;
         }(),
         "经理", "我", "分配给"},
        {"my own assignment",
         [] {
             auto c = contact(6, kMyName, QStringLiteral("李雷"));
             c.srcSalesID = kMe;
             return c;
         }(),
         "销售甲", "李雷", "分配给"},
        {"my own call",
         [] {
             auto c = contact(1, kMyName);
             c.srcSalesID = kMe;
             return c;
         }(),
         "销售甲", "", "电话回复"},
        {"an SMS", contact(2, QStringLiteral("李雷")), "李雷", "", "短信回复"},
        {"a store visit", contact(8, QStringLiteral("李雷")), "购车码验证完成", "", "客户已到店"},
        {"an offline contact", contact(3, QStringLiteral("李雷")), "", "", "线下联系"},
        {"a group-purchase contact", contact(5, QStringLiteral("李雷")), "", "", "集采联系"},
        {"another contact", contact(10, QStringLiteral("李雷")), "", "", "其他联系"},
        {"an unknown type", contact(4, QStringLiteral("李雷"), QStringLiteral("韩梅梅")), "", "", ""},
    };
    // Every record from the SMS on carries a source name, yet only the SMS shows it. Type 8 puts a
    // fixed text in the source label, types 3, 5 and 10 leave both names empty, and type 4 leaves
    // the action empty too.
    for (const auto& each : cases) {
        const auto view = built(each.record);
        EXPECT_EQ(view->srcname()->text(), QString::fromUtf8(each.source)) << each.name;
        EXPECT_EQ(view->desname()->text(), QString::fromUtf8(each.target)) << each.name;
        EXPECT_EQ(view->content()->text(), QString::fromUtf8(each.action)) << each.name;
    }
}

TEST_F(ContactMessageViewTest, ACallStandsOnOneLineUpToItsThresholdThenMovesItsActionToASecondLine) {
    const double line = TimelineMeasure::lineHeight13();
    const double most = TimelineMeasure::maxWidth();
    const int fits = longestOneLineSource(1, QString());
    const double T = widthOf(QStringLiteral("10:05"));
    const double C = widthOf(QStringLiteral("电话回复"));
    // Time, source and action plus 18 points must not exceed the most. Checking both fits and fits
    // + 1 pins the switch to a single character.
    EXPECT_LE(T + widthOf(repeated(fits)) + C + 18, most);
    EXPECT_GT(T + widthOf(repeated(fits + 1)) + C + 18, most);

    const auto oneLine = built(contact(1, repeated(fits)));
    // The bubble adds 10 points to its text line, and the cell adds 10 more around the bubble.
    EXPECT_EQ(oneLine->countHeight(), line + 10);
    EXPECT_EQ(CustomerDetailCell::heightOfRecord(DetailRecord::copyOf(oneLine->entity()), std::nullopt),
              line + 20);
    // The line is checked from the right edge leftwards. With W at 200 the action would end at
    // 190, the source 6 points before the action starts, and the time 6 points before the source.
    const double W = oneLine->countWidth();
    EXPECT_EQ(oneLine->content()->frame().right(), W - 10);
    EXPECT_EQ(oneLine->srcname()->frame().right(), oneLine->content()->frame().left() - 6);
    EXPECT_EQ(oneLine->time()->frame().right(), oneLine->srcname()->frame().left() - 6);
    EXPECT_EQ(oneLine->content()->frame().top(), 5);

    const auto twoLines = built(contact(1, repeated(fits + 1)));
    EXPECT_EQ(twoLines->countHeight(), 2 * line + 10);
    const double W2 = twoLines->countWidth();
    EXPECT_EQ(twoLines->srcname()->frame().right(), W2 - 6);
    EXPECT_EQ(twoLines->content()->frame().top(), twoLines->time()->frame().bottom());
    EXPECT_EQ(twoLines->content()->frame().right(), W2 - 7);
    EXPECT_EQ(twoLines->content()->textAlignment(), Qt::AlignRight);
}

TEST_F(ContactMessageViewTest, AForwardStandsOnOneLineUpToItsThreshold) {
    const double line = TimelineMeasure::lineHeight13();
    const QString target = QStringLiteral("李雷");
    // A forward has a fourth text, the target, so 24 points are added to the widths where a call
    // has 18.
    const int fits = longestOneLineSource(7, target);
    const double rest =
        widthOf(QStringLiteral("10:05")) + widthOf(QStringLiteral("转发给")) + widthOf(target) + 24;
    EXPECT_LE(rest + widthOf(repeated(fits)), TimelineMeasure::maxWidth());
    EXPECT_GT(rest + widthOf(repeated(fits + 1)), TimelineMeasure::maxWidth());

    const auto oneLine = built(contact(7, repeated(fits), target));
    EXPECT_EQ(oneLine->countHeight(), line + 10);
    // The target is the last text of a forward and ends 6 points from the edge, where a call's
    // action ends 10 points from it.
    EXPECT_EQ(oneLine->desname()->frame().right(), oneLine->countWidth() - 6);
    EXPECT_EQ(oneLine->content()->frame().right(), oneLine->desname()->frame().left() - 6);

    // On two lines the action moves down together with the target and stays 6 points to its left.
    const auto twoLines = built(contact(7, repeated(fits + 1), target));
    EXPECT_EQ(twoLines->countHeight(), 2 * line + 10);
    EXPECT_EQ(twoLines->desname()->frame().top(), twoLines->srcname()->frame().bottom());
    EXPECT_EQ(twoLines->content()->frame().right(), twoLines->desname()->frame().left() - 6);
}

TEST_F(ContactMessageViewTest, TheNameLimitsFollowTheGroupAndTheLineCount) {
    // S is the screen width, of which 20 points are never available. If the time took 36 points
    // and the call's action 52, a one-line source could have 300 - 40 - 36 - 52 - 12 = 160, and a
    // two-line source 300 - 36 - 6 = 258.
    const double T = widthOf(QStringLiteral("10:05"));
    const double S = 320;
    struct Case {
        const char* name;
        ContactDetailEntity record;
        bool oneLine;
        double source;
        double target;
    };
    const double call = widthOf(QStringLiteral("电话回复"));
    const double forward = widthOf(QStringLiteral("转发给"));
    const Case cases[] = {
        {"a call on one line", contact(1, QStringLiteral("李雷")), true, (S - 20) - 40 - T - call - 12, 0},
        {"a call on two lines", contact(1, repeated(30)), false, (S - 20) - T - 6, 0},
        {"a forward on one line", contact(7, QStringLiteral("李雷"), QStringLiteral("韩梅梅")), true, 200,
         200},
        {"a forward on two lines", contact(7, repeated(20), QStringLiteral("韩梅梅")), false,
         (S - 20) - T - 6, (S - 20) - forward - 6},
        {"a type outside the table", contact(4, QStringLiteral("李雷"), QStringLiteral("韩梅梅")), false, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(ContactMessageView::maxSrcNameWidth(c.record, kMe), c.source);
        EXPECT_DOUBLE_EQ(ContactMessageView::maxDesNameWidth(c.record, kMe), c.target);
        // Type 4 has limits of zero and no line mode to compare. Its empty bubble has a test of
        // its own below.
        if (c.record.type == 4) {
            continue;
        }
        // Each formula belongs to one line mode, so the record must really be in that mode for the
        // limits to mean anything.
        EXPECT_EQ(oneLine(c.record), c.oneLine);
        const auto view = built(c.record);
        // Only an upper bound, since a short name takes less than its limit.
        EXPECT_LE(view->srcname()->frame().width(), c.source);
        EXPECT_LE(view->desname()->frame().width(), c.target);
    }
}

TEST_F(ContactMessageViewTest, OnTwoLinesTheSourceIsCutToTheScreenLessTheTime) {
    const auto view = built(contact(1, repeated(40)));
    // The name is cut between characters, so it may fall short of the limit by part of one. With a
    // time of 36 points the limit is 258, and the width must lie above 244.
    const double limit = (320 - 20) - widthOf(QStringLiteral("10:05")) - 6;
    EXPECT_LE(view->srcname()->frame().width(), limit);
    EXPECT_GT(view->srcname()->frame().width(), limit - 14);
}

TEST_F(ContactMessageViewTest, OnAWideScreenEachNameOfAOneLineForwardIsLimitedTo200Points) {
    // The window has to be in place before the view is built, because the measures follow the
    // screen width.
    Window wide(QRectF(0, 0, 414, 736));
    wide.makeKeyAndVisible();
    ASSERT_EQ(TimelineMeasure::screenWidth(), 414);
    const QString longName = repeated(17);
    // A name of 200 points or less would never meet the limit. The one-character target leaves
    // room for the long source on the same line.
    ASSERT_GT(widthOf(longName), 200);
    auto record = contact(7, longName, QStringLiteral("我"));
    const auto view = built(record);
    ASSERT_TRUE(ContactMessageView::isDistributeForward_OneLineMode(record, kMe));
    EXPECT_EQ(ContactMessageView::maxSrcNameWidth(record, kMe), 200);
    EXPECT_EQ(ContactMessageView::maxDesNameWidth(record, kMe), 200);
    EXPECT_LE(view->srcname()->frame().width(), 200);
    EXPECT_GT(view->srcname()->frame().width(), 200 - 14) << "cut to the characters that fit";
    EXPECT_EQ(view->countHeight(), TimelineMeasure::lineHeight13() + 10);
}

TEST_F(ContactMessageViewTest, TypesOutsideTheTableHaveAnEmptyBubble22PointsWide) {
    // 4 and 9 are gaps among the known types, and 3000000000 doesn't fit in 32 bits, so a narrowed
    // type would show up as a negative number.
    for (qint64 type : std::initializer_list<qint64>{4, 9, 0, -1, 3000000000LL}) {
        const auto view = built(contact(type, QStringLiteral("李雷"), QStringLiteral("韩梅梅")));
        EXPECT_EQ(view->countWidth(), 22) << type;
        EXPECT_EQ(view->countHeight(), 0) << type;
        EXPECT_EQ(view->backButton()->frame(), QRectF(10, 0, 22, 0)) << type;
        // The view is 10 points wider than its bubble: it starts at 320 - 45 - 22 = 253 and ends
        // at 253 + 32 = 285, which is 35 points from the right.
        EXPECT_EQ(view->frame(), QRectF(320 - 45 - 22, 5, 32, 0)) << type;
        EXPECT_EQ(CustomerDetailCell::heightOfRecord(DetailRecord::copyOf(view->entity()), std::nullopt), 10);
    }
}

TEST_F(ContactMessageViewTest, NoBubbleIsWiderThanTheMostPlus22) {
    const double most = TimelineMeasure::maxWidth();
    const QString longest = repeated(60);
    for (qint64 type : {1, 2, 3, 5, 6, 7, 8, 10}) {
        for (const QString& name : {QStringLiteral("李"), longest}) {
            const auto view = built(contact(type, name, longest));
            EXPECT_LE(view->countWidth(), most + 22) << type;
            // The right edge stays put for short and long names alike, so a wider bubble grows to
            // the left.
            EXPECT_EQ(view->frame().right(), 320 - 35) << "the bubble ends 35 points from the right";
        }
    }
}

TEST_F(ContactMessageViewTest, AWaitingCallShowsTheMarkLeftOfItsBubbleAndForwardsNeverDo) {
    auto waiting = contact(1, kMyName);
    waiting.noUploaded = true;
    const auto view = built(waiting);
    Button* mark = view->errorNotice();
    ASSERT_FALSE(mark->isHidden());
    // The mark ends at x 0, outside the bubble's own width, which is why hiding it below must
    // leave the frame unchanged.
    EXPECT_EQ(mark->frame().right(), 0);
    EXPECT_EQ(mark->frame().center().y(), view->countHeight() / 2);
    const QRectF bubble = view->frame();

    // The same view is refreshed, so this also shows that a mark once shown is taken away again.
    waiting.noUploaded = false;
    view->setEntity(waiting);
    view->refreshUI_All();
    EXPECT_TRUE(mark->isHidden());
    EXPECT_EQ(view->frame(), bubble);

    // The flag is set on all three records, so it is the type that keeps the mark hidden.
    for (qint64 type : {6, 7, 4}) {
        auto forward = contact(type, QStringLiteral("李雷"), QStringLiteral("韩梅梅"));
        forward.noUploaded = true;
        EXPECT_TRUE(built(forward)->errorNotice()->isHidden()) << type;
    }
}

} // namespace
