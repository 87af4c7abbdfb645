/*
 * Checks the process-wide prompt queue, the simpler message and loading HUDs, and the placeholders
 * laid over an empty list. ZRPrompt shows one prompt at a time and keeps the rest waiting; hiding
 * the shown one, by call, tap or timer, brings up the next. Because the queue is shared, the
 * fixture empties it before and after each of its tests. Timed behaviour runs on a driven Clock,
 * followed by waitFor() or processEvents() so that due timers can act. Box sizes are compared with
 * values worked out for a 320 x 568 window.
 */
#include "platform/foundation/Clock.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "kit/widgets/KQPromptView.h"
#include "kit/widgets/PromptView.h"
#include "kit/widgets/ViewHud.h"
#include "kit/widgets/ZRPrompt.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/WaitFor.h"

#include <QFileInfo>
#include <QFontMetricsF>

#include <memory>

#include <gtest/gtest.h>

using namespace ZRPromptTypes;

namespace {

// The prompt is a reference to the shared instance, so what one test leaves in it would be seen by
// the next. The window belongs to the fixture and is new for each test.
class Prompts : public testing::Test {
protected:
    void SetUp() override {
        window.makeKeyAndVisible();
        // A queue left over from an earlier test in the process.
        for (ZRPromptType type = WaitingViewFull; type <= Info; ++type) {
            while (prompt.isPromptInfoInWaittingList(type)) prompt.hidePromptWithType(type);
            // Each hide ends one prompt of the type, so the loop runs until none is waiting and
            // this last call takes the one that may still be showing. Hiding a type that is
            // neither shown nor waiting does nothing.
            prompt.hidePromptWithType(type);
        }
    }
    // Runs while the window still exists, so no prompt is left on it when the fixture destroys it.
    void TearDown() override {
        for (ZRPromptType type = WaitingViewFull; type <= Info; ++type) {
            while (prompt.isPromptInfoInWaittingList(type)) prompt.hidePromptWithType(type);
            prompt.hidePromptWithType(type);
        }
    }

    // Empty when nothing is showing, so a test can compare it with a type or simply check it as a
    // flag.
    std::optional<ZRPromptType> showing() const {
        const auto current = prompt.currentPromptInfo();
        return current ? std::optional(current->type) : std::nullopt;
    }
    QString shownText() const { return prompt.hud()->labelText(); }

    Window window;
    ZRPrompt& prompt = ZRPrompt::shareInstance();
};

TEST_F(Prompts, MessagesShowOneAtATimeInOrderAndAWaitingTypeIsNotQueuedTwice) {
    prompt.showPromptWithType(OneLineOnlyEx, 60, "第一条");
    prompt.showPromptWithType(OneLineOnlyEx, 60, "第二条");
    // Dropped, because a message of this type is already waiting. The second was accepted since
    // the first was showing, not waiting, which leaves two in the queue: the second message and
    // the wait.
    prompt.showPromptWithType(OneLineOnlyEx, 60, "第三条");
    prompt.showPromptWithType(WaitingViewOnly, QVariant());
    EXPECT_EQ(showing(), OneLineOnlyEx);
    EXPECT_EQ(shownText(), "第一条");
    ASSERT_EQ(prompt.promptWaitingList().size(), 2);
    EXPECT_EQ(prompt.promptWaitingList().at(0).subInfo.toString(), "第二条");
    EXPECT_TRUE(prompt.maskView()->isVisible());

    const QString path = ScreenShots::save(&window, "prompt_one_line");
    EXPECT_TRUE(QFileInfo::exists(path));

    prompt.hidePromptWithType(OneLineOnlyEx);
    EXPECT_EQ(shownText(), "第二条");
    // The second message is of the same type as the first, so hiding the type once ended only the
    // first; this call ends the second and lets the wait come up.
    prompt.hidePromptWithType(OneLineOnlyEx);
    EXPECT_EQ(showing(), WaitingViewOnly);
    EXPECT_FALSE(prompt.hud()->hasDelayedHide()) << "a wait shown until hidden schedules no timer";
    prompt.hidePromptWithType(WaitingViewOnly);
    EXPECT_FALSE(showing());
    EXPECT_FALSE(prompt.maskView()->isVisible());
}

// The waits end, shown or queued, as at a sign-out; the messages and a wait given a time of its
// own stay, in their order.
TEST_F(Prompts, EndingTheWaitsHidesTheShownOneAndDropsTheQueuedOnesButKeepsTheTimedOnes) {
    prompt.showPromptWithType(WaitingTextOnly, "加载中...");
    prompt.showPromptWithType(OneLineOnlyEx, 60, "一条消息");
    prompt.showPromptWithType(WaitingViewOnly, QVariant());
    // The 30 seconds given here are what saves this wait from endWaits(); the two waits above have
    // no time of their own and would last until hidden.
    prompt.showPromptWithType(WaitingViewFull, 30, QVariant());
    ASSERT_EQ(showing(), WaitingTextOnly);

    prompt.endWaits();
    EXPECT_EQ(showing(), OneLineOnlyEx);
    EXPECT_EQ(shownText(), "一条消息");
    ASSERT_EQ(prompt.promptWaitingList().size(), 1);
    EXPECT_EQ(prompt.promptWaitingList().first().type, WaitingViewFull);

    // With the untimed waits gone, a second call must change neither the message nor the queue.
    prompt.endWaits();
    EXPECT_EQ(showing(), OneLineOnlyEx) << "a message ends by itself";
    EXPECT_EQ(prompt.promptWaitingList().size(), 1);
}

TEST_F(Prompts, TimedPromptsHideThemselvesAndHidingAWaitingTypeDropsIt) {
    Clock::setTimersDriven(true);
    prompt.showPromptWithType(OneLineOnlyEx, 2.0, "保存成功");
    prompt.showPromptWithType(WaitingViewFull, QVariant());
    prompt.showPromptWithType(WaitingTextOnly, 2.0, "删除中...");
    // Another type is showing, so this takes the wait out of the queue and leaves the shown
    // message and its timer alone.
    prompt.hidePromptWithType(WaitingViewFull);
    EXPECT_EQ(prompt.promptWaitingList().size(), 1);
    EXPECT_TRUE(prompt.hud()->hasDelayedHide());
    // Stops a millisecond short of the two seconds and lets the event loop run, so a timer that
    // fired too early would be noticed.
    Clock::advance(1.999);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownText(), "保存成功") << "shown for its whole time";
    Clock::advance(0.001);
    // This prompt was queued with two seconds of its own and still comes up after two have passed,
    // so its time does not run while it waits.
    ASSERT_TRUE(waitFor([&] { return showing() == WaitingTextOnly; }));
    EXPECT_EQ(shownText(), "删除中...");
    Clock::advance(2.0);
    ASSERT_TRUE(waitFor([&] { return !showing(); }));

    // Info expects a number, and text that is not one converts to 0, hence the 0.0M in the
    // message.
    prompt.showPromptWithType(Info, 2.0, "不是数字");
    EXPECT_EQ(shownText(), "下载任务添加失败，\n还需要0.0M空间");
    Clock::advance(2.0);
    ASSERT_TRUE(waitFor([&] { return !showing(); }));
}

TEST_F(Prompts, AnUnknownTypeIsRefusedAndDefaultDurationsFollowTheType) {
    // Types outside the known range are neither shown nor queued.
    prompt.showPromptWithType(9, QVariant());
    prompt.showPromptWithType(-1, QVariant());
    EXPECT_FALSE(showing());
    EXPECT_TRUE(prompt.promptWaitingList().isEmpty());
    // An infinite duration means the prompt stays until something hides it. The picture without
    // text is among these, while the picture with text goes after two seconds like a message.
    for (ZRPromptType type : {WaitingViewFull, WaitingViewOnly, WaitingTextOnly, ImageOnly}) {
        EXPECT_TRUE(std::isinf(ZRPrompt::defaultDurationForType(type))) << type;
    }
    for (ZRPromptType type : {OneLineOnlyEx, TestOneLineOnly, TestTwoLineOnly, ImageTextOnly, Info}) {
        EXPECT_EQ(ZRPrompt::defaultDurationForType(type), 2.0) << type;
    }
}

TEST_F(Prompts, AnImagePromptCoversTheWindowAndATapHidesIt) {
    prompt.showPromptWithType(ImageTextOnly, 60, QVariant());
    EXPECT_EQ(prompt.maskView()->frame(), window.bounds());
    // The point is far from the centre: the prompt covers the whole window, so a tap anywhere on
    // it counts.
    Finger::tap(&window, QPointF(160, 100));
    EXPECT_FALSE(showing());
}

// A message only tells, so a tap on its box reaches the button beneath; a wait keeps the tap,
// and so does a picture, which the tap hides. A wait after a message keeps taps again.
TEST_F(Prompts, ATapOnAMessageReachesWhatLiesBeneathAndAWaitOrAPictureKeepsIt) {
    // Covers the whole window and is added before the prompts, so a tap that a prompt lets through
    // always has something to land on.
    auto* beneath = new Button(window.bounds());
    window.addSubview(beneath);
    int taps = 0;
    QObject::connect(beneath, &Control::touchUpInside, beneath, [&taps] { ++taps; });
    // Messages and waits take turns, so a setting left over from the preceding prompt would show
    // up as a wrong count.
    const struct {
        ZRPromptType type;
        bool reachesBeneath;
    } cases[] = {
        {OneLineOnlyEx, true},
        {WaitingViewFull, false},
        {TestOneLineOnly, true},
        {WaitingViewOnly, false},
        {TestTwoLineOnly, true},
        {WaitingTextOnly, false},
        {Info, true},
        {ImageTextOnly, false},
        {ImageOnly, false},
    };
    // The centre lies inside the box of each type, small or full size, and the check before the
    // tap makes sure of it.
    const QPointF middle = window.bounds().center();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        prompt.showPromptWithType(c.type, 60, QStringLiteral("已保存"));
        ASSERT_EQ(showing(), c.type);
        ASSERT_TRUE(prompt.maskView()->frame().contains(middle));
        // taps runs on through the cases, so each one looks at the difference.
        const int before = taps;
        Finger::tap(&window, middle);
        EXPECT_EQ(taps - before, c.reachesBeneath ? 1 : 0);
        // A picture has been hidden by its tap already, and then this call finds nothing to do.
        prompt.hidePromptWithType(c.type);
        ASSERT_TRUE(waitFor([&] { return !showing(); }));
    }
}

TEST_F(Prompts, EachTypeSetsUpItsBoxAndHud) {
    // Works out the box of a one-line text: 64 points wider than the text, and either of the given
    // height or 55 points higher than the line, centred on (160, 284) with the corner rounded
    // down. A text of 100 x 20 gives a box of 164 x 75 at (78, 246), since 284 - 37.5 = 246.5.
    const auto textBox = [](const QString& text, double height) {
        const QSizeF size = Font::lineSize(Font::fontWithName("HelveticaNeue", 16), text);
        const double width = size.width() + 64;
        const double h = height > 0 ? height : size.height() + 55;
        return QRectF(std::floor(float(160 - width / 2)), std::floor(float(284 - h / 2)), width, h);
    };
    struct Case {
        ZRPromptType type;
        QVariant subInfo;
        QRectF mask;
        double cornerRadius;
        ProgressHUD::Mode mode;
        double margin;
        QString text;
    };
    // Hides the fixture's window inside this test; from here on the name means the full-size
    // rectangle.
    const QRectF window(0, 0, 320, 568);
    // An empty subInfo makes a type show its built-in text, if it has one. The fixed 223 x 123 box
    // follows the same centring: 160 - 111.5 = 48.5 and 284 - 61.5 = 222.5, both rounded down.
    const Case cases[] = {
        {WaitingViewFull, {}, window, 0, ProgressHUD::Mode::Indeterminate, 0, ""},
        {WaitingViewOnly, {}, QRectF(120, 244, 80, 80), 10, ProgressHUD::Mode::Indeterminate, 0, ""},
        {WaitingTextOnly, "删除中...", textBox("删除中...", 80), 10, ProgressHUD::Mode::Indeterminate, 15, "删除中..."},
        {OneLineOnlyEx, "保存成功", textBox("保存成功", 0), 10, ProgressHUD::Mode::Text, 0, "保存成功"},
        {TestOneLineOnly, {}, textBox("图片保存失败!", 0), 10, ProgressHUD::Mode::Text, 0, "图片保存失败!"},
        {TestTwoLineOnly, {}, QRectF(48, 222, 223, 123), 10, ProgressHUD::Mode::Text, 16, "正在使用3G网络可能产生较大流量"},
        {ImageTextOnly, {}, window, 10, ProgressHUD::Mode::CustomView, 10, "网络不可用，请检查后重试"},
        {ImageOnly, {}, window, 10, ProgressHUD::Mode::CustomView, 10, ""},
        // "%.1f" rounds the tie 12.25 to the even digit.
        {Info, 12.25, QRectF(48, 222, 223, 123), 10, ProgressHUD::Mode::Text, 12, "下载任务添加失败，\n还需要12.2M空间"},
    };
    for (const Case& c : cases) {
        prompt.showPromptWithType(c.type, 60, c.subInfo);
        ASSERT_EQ(showing(), c.type);
        EXPECT_EQ(prompt.maskView()->frame(), c.mask) << c.type;
        EXPECT_EQ(prompt.maskView()->cornerRadius(), c.cornerRadius) << c.type;
        // Rounded corners only show when the content is clipped to them, so the two settings go
        // together.
        EXPECT_EQ(prompt.maskView()->clipsToBounds(), c.cornerRadius > 0) << c.type;
        if (c.type != WaitingViewFull) {
            EXPECT_EQ(prompt.hud()->frame(), QRectF(QPointF(), c.mask.size())) << c.type;
        } else {
            // The full-window wait is the exception: its HUD does not fill the mask but sits in
            // the centre at 170 x 120, with x = 160 - 85 and y = 284 - 60.
            EXPECT_EQ(prompt.hud()->frame(), QRectF(75, 224, 170, 120));
        }
        EXPECT_EQ(prompt.hud()->mode(), c.mode) << c.type;
        EXPECT_EQ(prompt.hud()->margin(), c.margin) << c.type;
        EXPECT_EQ(shownText(), c.text) << c.type;
        // A custom view belongs to the picture types alone, so none may be left over from the case
        // before.
        EXPECT_EQ(prompt.hud()->customView() != nullptr, c.mode == ProgressHUD::Mode::CustomView) << c.type;
        prompt.hidePromptWithType(c.type);
        ASSERT_FALSE(showing());
    }
}

// A message wider than the window allows wraps onto as many lines as it needs in a box that
// keeps clear of the window's sides; a short one stays on one line in a box around it.
TEST_F(Prompts, EveryMessageFitsTheWindowAndShowsItsWholeText) {
    // The third and fourth texts lie on either side of the limit. With about 16 points a
    // character, 13 characters take 208 and with 64 of padding 272, inside the 280 allowed; 15
    // take 240 and make 304, so they wrap.
    const struct {
        QString text;
        bool wraps;
        QString screenshot;
    } cases[] = {
        {"保存成功", false, ""},
        {"网络异常，请稍后重试", false, ""},
        {"客户资料已保存，提醒已设好", false, ""},
        {"客户资料已保存，提醒已设置好了", true, ""},
        {"同一客户、车型和日期的另一笔成交可能已记录，核对后才能提交，请稍后再试", true, ""},
        {"此前提交的成交已记录：张三，北辰朔风 2015款 1.6L 手动舒适型，2026-12-01，车架号LSVAB12C3D4E56701。"
         "修改后的成交未上传，请核对后再次提交",
         true, "prompt_long_message"},
    };
    const auto described = [](const QRectF& rect) {
        return QStringLiteral("(%1, %2, %3 x %4)")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height())
            .toStdString();
    };
    // Twenty points are kept free on each side, which leaves 280 of the window's 320.
    const QRectF allowed = window.bounds().adjusted(20, 0, -20, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        prompt.showPromptWithType(OneLineOnlyEx, 60, c.text);
        ASSERT_EQ(showing(), OneLineOnlyEx);
        const View* box = prompt.maskView();
        const Label* label = prompt.hud()->label();
        const QRectF boxOnScreen(box->mapTo(&window, QPoint(0, 0)), box->size());
        const QRectF labelOnScreen(label->mapTo(&window, QPoint(0, 0)), label->size());
        EXPECT_TRUE(allowed.contains(boxOnScreen)) << described(boxOnScreen);
        EXPECT_TRUE(boxOnScreen.contains(labelOnScreen)) << described(labelOnScreen);
        EXPECT_EQ(label->text(), c.text);
        // Asks how much room the text needs at the label's present width, with a height too large
        // to limit it. A larger answer than the frame would mean lines cut off.
        const QSizeF needed = label->sizeThatFits(QSizeF(label->frame().width(), 1e6));
        EXPECT_LE(needed.height(), label->frame().height()) << "the lines of the text fit its label";
        EXPECT_LE(needed.width(), label->frame().width());
        // Rounded up to whole points, so a one-line label with a rounded height is not taken for a
        // wrapped one.
        const double lineHeight = std::ceil(QFontMetricsF(label->font()).height());
        EXPECT_EQ(label->frame().height() > lineHeight, c.wraps) << described(label->frame());
        if (!c.screenshot.isEmpty()) {
            EXPECT_FALSE(ScreenShots::save(&window, c.screenshot).isEmpty());
        }
        prompt.hidePromptWithType(OneLineOnlyEx);
        ASSERT_FALSE(showing());
    }
}

// Closing the window while a message fades out deletes the fade with it; the prompt must not
// go on working on the half-destroyed box, and the next window shows prompts again.
TEST(PromptsAtClose, AWindowClosedWhileAMessageFadesOutLeavesThePromptWorking) {
    ZRPrompt& prompt = ZRPrompt::shareInstance();
    // Held by pointer so that the test can destroy it in the middle of the fade; this is also why
    // the fixture, with its own window, is not used.
    auto closing = std::make_unique<Window>();
    closing->makeKeyAndVisible();
    prompt.showPromptWithType(OneLineOnlyEx, 60, "网络异常，请稍后重试");
    // Switched on only after the message is fully shown, so the fade-out is the one animation that
    // is cut short.
    Animator::setInstant(false);
    prompt.hidePromptWithType(OneLineOnlyEx);
    ASSERT_TRUE(Animator::isAnimating(prompt.hud(), "alpha")) << "the message is fading out";
    closing.reset();
    Animator::setInstant(true);

    Window next;
    next.makeKeyAndVisible();
    prompt.showPromptWithType(OneLineOnlyEx, 60, "保存成功");
    ASSERT_TRUE(prompt.currentPromptInfo());
    EXPECT_EQ(prompt.hud()->labelText(), "保存成功");
    // The shared prompt has to move to the new window and keep nothing of the one that was
    // destroyed.
    EXPECT_EQ(prompt.maskView()->window(), &next);
    // Leaves the shared prompt empty, as there is no fixture here to do it.
    prompt.hidePromptWithType(OneLineOnlyEx);
}

TEST(ViewHuds, ShortMessagesUseTheLabelLongOnesTheDetailsAndTheTopmostLoadingHudHides) {
    View view(QRectF(0, 0, 320, 480));
    // Seventeen characters are the most that go into the label; from 18 on the text goes into the
    // details and the label stays empty.
    ProgressHUD* shortOne = ViewHud::showMessage(&view, QString(17, QChar(u'字')), 60);
    ProgressHUD* longOne = ViewHud::showMessage(&view, QString(18, QChar(u'字')), 60);
    EXPECT_EQ(shortOne->labelText().size(), 17);
    EXPECT_TRUE(longOne->labelText().isEmpty());
    EXPECT_EQ(longOne->detailsLabelText().size(), 18);

    ProgressHUD* first = ViewHud::showLoadingHudWithMessage(&view, "加载中");
    ProgressHUD* second = ViewHud::showLoadingHudWithMessage(&view, "加载中");
    // Only the loading HUD added last is taken away; the one below it stays in the view.
    ViewHud::hideLoadingHud(&view);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(first->superview(), &view);

    Clock::setTimersDriven(true);
    bool done = false;
    ViewHud::showMessage(&view, "完成", 1500, [&] { done = true; }); // milliseconds
    // 1500 milliseconds are 1.5 seconds on the Clock, so the callback must not have run at 1.499.
    Clock::advance(1.499);
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
    Clock::advance(0.001);
    EXPECT_TRUE(waitFor([&] { return done; }));
    // The time is in seconds here, unlike the milliseconds above. The three views left at the end
    // are the two messages from the start and the loading HUD that was not hidden.
    ViewHud::showDownMessage(&view, "已保存", 2.0);
    Clock::advance(2.0);
    EXPECT_TRUE(waitFor([&] { return view.subviews().size() == 3; })) << "the timed message and its container leave";
}

TEST(Placeholders, OnePlaceholderAtATimeThatLetsTouchesThrough) {
    View list(QRectF(0, 0, 320, 400));
    PromptView::showPendingMessagePromptWithHandler(&list);
    // Takes the place of the placeholder shown just before. The old one goes through a deferred
    // delete, so the events are delivered before the children are counted.
    KQPromptView* shown = PromptView::showNetPromptWithHandler(&list);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list.findChildren<KQPromptView*>().size(), 1);
    EXPECT_EQ(shown->label()->text(), "网络异常，稍后下拉重试");
    EXPECT_EQ(shown->tag(), PromptView::kTag);
    // Touches must pass to the list underneath, or the pull that the text asks for could not reach
    // it.
    EXPECT_FALSE(shown->isUserInteractionEnabled());
    PromptView::hidePrompt(&list);
    // Hiding again with no placeholder left must do no harm.
    PromptView::hidePrompt(&list);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.findChildren<KQPromptView*>().isEmpty());

    // A kind with neither text nor picture gives an empty placeholder. It lives on the stack
    // although the list is its parent: declared later, it is destroyed first and leaves the list
    // before the list deletes its children.
    KQPromptView other(&list, 4, {});
    EXPECT_TRUE(other.label()->text().isEmpty());
    EXPECT_TRUE(other.imageView()->image().isNull());
}

} // namespace
