#include "customers/PendingMessage.h"
#include "customers/PendingMessageCell.h"
#include "customers/PendingMessageView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "kit/widgets/CircleHeadView.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kBackWidth = 320 - 20;

PendingMessageEntity leadNamed(const QString& name) {
    PendingMessageEntity lead;
    lead.cid = 7;
    lead.name = name;
    lead.marklevel = QStringLiteral("H级");
    lead.tracestate = QStringLiteral("跟进中");
    lead.mobilelocation = QStringLiteral("北京");
    lead.specname = QStringLiteral("星驰岚途 2015款 1.6L");
    lead.lasttracerecord = QStringLiteral("周末来店试驾");
    lead.setHandletime(1433124000000);
    return lead;
}

// A card built once and filled with `lead`, as a row makes it.
std::unique_ptr<PendingMessageView> cardFor(const PendingMessageEntity& lead) {
    auto card = std::make_unique<PendingMessageView>();
    card->setData(lead);
    card->initView();
    card->refreshUI_All();
    return card;
}

double widthOf(const Label* label) {
    return Font::lineSize(label->font(), label->text()).width();
}

TEST(LeadCard, TheLevelFollowsTheNameWhichStopsAt75Points) {
    const auto wide = cardFor(leadNamed(QStringLiteral("欧阳娜娜娜娜娜娜")));
    ASSERT_GT(widthOf(wide->name()), PendingMessageView::kNameMaxWidth);
    EXPECT_EQ(wide->name()->frame(), QRectF(60, 0, 75, 45));
    EXPECT_EQ(wide->level()->frame(), QRectF(140, 15, 28, 15));
    EXPECT_EQ(wide->level()->text(), "H级");

    const auto narrow = cardFor(leadNamed(QStringLiteral("李四")));
    const double nameWidth = widthOf(narrow->name());
    EXPECT_EQ(narrow->name()->frame().width(), nameWidth);
    EXPECT_EQ(narrow->level()->frame().x(), 60 + nameWidth + 5);
    EXPECT_EQ(narrow->state()->frame().x(), narrow->level()->frame().right() + 5);
}

struct StateCase {
    const char* state;
    bool shown;
    QColor color;
};

void PrintTo(const StateCase& value, std::ostream* out) { *out << value.state; }

class LeadCardState : public testing::TestWithParam<StateCase> {};

TEST_P(LeadCardState, OnlyDefeatDealAndVisitShowABadge) {
    PendingMessageEntity lead = leadNamed(QStringLiteral("李四"));
    lead.tracestate = QString::fromUtf8(GetParam().state);
    const auto card = cardFor(lead);
    Label* state = card->state();
    EXPECT_EQ(state->text(), lead.tracestate);
    EXPECT_EQ(!state->isHidden(), GetParam().shown);
    if (GetParam().shown) {
        EXPECT_EQ(state->backgroundColor(), GetParam().color);
        EXPECT_EQ(state->borderColor(), GetParam().color);
        EXPECT_EQ(state->textColor(), QColor(Qt::white));
        EXPECT_EQ(state->frame().width(), widthOf(state) + 3);
    }
}

INSTANTIATE_TEST_SUITE_P(States, LeadCardState,
                         testing::Values(StateCase{"战败", true, QColor(215, 7, 7)},
                                         StateCase{"成交", true, QColor(104, 190, 64)},
                                         StateCase{"到店", true, QColor(0, 174, 255)},
                                         StateCase{"跟进中", false, {}}, StateCase{"未知", false, {}}));

TEST(LeadCard, ALeadWithoutAWishedCarSaysSoInTheCarFont) {
    PendingMessageEntity lead = leadNamed(QStringLiteral("李四"));
    lead.specname.clear();
    const auto card = cardFor(lead);
    EXPECT_EQ(card->wishCar()->text(), "意向车型未知");
    EXPECT_EQ(card->wishCar()->font().pointSizeF(), Font::systemFontOfSize(17).pointSizeF());
    EXPECT_EQ(card->lastNotes()->frame().y(), card->wishCar()->frame().bottom());
}

TEST(LeadCard, ANewClientGetsTheBadgeOnTheCardsCornerAboveEverything) {
    PendingMessageEntity lead = leadNamed(QStringLiteral("李四"));
    lead.isnewclient = 0;
    const auto card = cardFor(lead);
    EXPECT_TRUE(card->imageNew()->isHidden());

    lead.isnewclient = 1;
    card->setData(lead);
    card->refreshUI_All();
    EXPECT_FALSE(card->imageNew()->isHidden());
    EXPECT_EQ(card->imageNew()->frame().topLeft(), QPointF(10, 0));
    EXPECT_EQ(card->imageNew()->frame().size(), Image::named(QStringLiteral("NewLetter")).size());
    EXPECT_EQ(card->subviews().last(), card->imageNew());
    EXPECT_EQ(card->imageNew()->superview(), card.get());
}

TEST(LeadCard, TheHeadReachesAboveTheUnclippedCardAndShowsTheSexAsAFlag) {
    PendingMessageEntity lead = leadNamed(QStringLiteral("李四"));
    lead.sex = 2;
    const auto card = cardFor(lead);
    EXPECT_EQ(card->frame(), QRectF(0, 0, 320, PendingMessage::getCellHeight()));
    EXPECT_FALSE(card->clipsToBounds());
    EXPECT_EQ(card->headView()->frame(), QRectF(7, -2, 50, 50));
    EXPECT_EQ(card->headView()->sex(), 1);
    EXPECT_EQ(card->backView()->frame(), QRectF(10, 1, kBackWidth, PendingMessage::getCellBackViewHeight()));
}

TEST(LeadCard, OnceShownTheReminderMarkKeepsNarrowingTheCarOnAReusedCard) {
    PendingMessageEntity plain = leadNamed(QStringLiteral("李四"));
    const double placeWidth = widthOf(cardFor(plain)->province());
    const double iconWidth = Image::named(QStringLiteral("Event")).size().width();

    const auto fresh = cardFor(plain);
    EXPECT_TRUE(fresh->eventLabel()->isHidden());
    EXPECT_EQ(fresh->wishCar()->frame().width(), kBackWidth - 0 - placeWidth - 65);

    PendingMessageEntity marked = plain;
    marked.hasEventLabel = 1;
    const auto reused = cardFor(marked);
    EXPECT_FALSE(reused->eventLabel()->isHidden());
    EXPECT_EQ(reused->eventLabel()->frame().topLeft(), QPointF(15, 60));
    const double narrowed = kBackWidth - (15 + iconWidth) - placeWidth - 65;
    EXPECT_EQ(reused->wishCar()->frame().width(), narrowed);

    reused->setData(plain);
    reused->refreshUI_All();
    EXPECT_TRUE(reused->eventLabel()->isHidden());
    EXPECT_EQ(reused->wishCar()->frame().width(), narrowed);
}

TEST(LeadRow, ButtonsFollowTheLeadsFlagsForwardBeforeDelete) {
    EXPECT_TRUE(PendingMessageCell::buttonsFor(false, false).isEmpty());
    const QList<SwipeButton> both = PendingMessageCell::buttonsFor(true, true);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both.at(0).title, "转发");
    EXPECT_EQ(both.at(1).title, "删除");
    EXPECT_EQ(PendingMessageCell::buttonsFor(false, true).at(0).title, "删除");
}

} // namespace
