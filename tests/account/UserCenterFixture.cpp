/*
 * Puts the user center in a window for a signed-in user and gives tests a way to read and tap its
 * rows. SetUp() prepares the server, clock, alert recorder and session, and open() must follow
 * before the row helpers are used, as they work on the screen it creates. Those helpers go through
 * cellAt(), which scrolls the table, so even the const ones may move what is visible.
 */
#include "account/UserCenterFixture.h"

#include "account/UserCenterCell.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "support/Finger.h"
#include "support/WaitFor.h"

void UserCenterFixture::SetUp() {
    FakeServerFixture::SetUp();
    Clock::setTimersDriven(true);
    // Installed before any screen exists, so alerts go to the recorder; TearDown() unsets it again
    // so that later tests do not meet it.
    alerts = RecordingAlertPresenter::install();
    signInThroughServer();
    window.makeKeyAndVisible();
}

void UserCenterFixture::TearDown() {
    clearPrompts();
    AlertPresenter::setCurrent(nullptr);
}

// Separate from SetUp(), which lets a test arrange its data before the screen is built.
void UserCenterFixture::open() {
    center = new UserCenter;
    stack = new BaseNavigationController(center);
    window.setRootViewController(stack);
    window.layoutIfNeeded();
    center->tableView()->layoutIfNeeded();
}

TableView* UserCenterFixture::table() const {
    return center->tableView();
}

UserCenterCell* UserCenterFixture::cellAt(int row) const {
    // A row out of view may have no cell, so it is scrolled in and laid out before it is looked
    // up. The result can still be null.
    table()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableView::ScrollPosition::None, false);
    table()->layoutIfNeeded();
    return qobject_cast<UserCenterCell*>(table()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
}

QPointF UserCenterFixture::rowCentre(int row) const {
    UserCenterCell* cell = cellAt(row);
    // Converting to nullptr gives window coordinates, which Finger::tap() on the window needs. A
    // row without a cell yields the point (0, 0).
    return cell ? cell->convertPoint(cell->bounds().center(), nullptr) : QPointF();
}

QStringList UserCenterFixture::rowsShown() const {
    QStringList shown;
    for (int row = 0; row < table()->numberOfRowsInSection(0); ++row) {
        UserCenterCell* cell = cellAt(row);
        if (!cell) {
            // Placeholders keep one entry per row, so list positions still match row numbers; a
            // hidden title gives "-".
            shown << QStringLiteral("(no cell)");
        } else {
            shown << (cell->titleLable()->isHidden() ? QStringLiteral("-") : cell->titleLable()->text());
        }
    }
    return shown;
}

void UserCenterFixture::tapRow(int row) {
    Finger::tap(&window, rowCentre(row));
    // A tap may push a screen, so the transition is waited out before the new layout is read.
    ASSERT_TRUE(waitFor([this] { return settled(); }));
    window.layoutIfNeeded();
}

QStringList UserCenterFixture::markedRows() const {
    QStringList marked;
    for (int row = 0; row < table()->numberOfRowsInSection(0); ++row) {
        UserCenterCell* cell = cellAt(row);
        // Rows without a cell are skipped here, so the result holds titles and not positions.
        if (cell && !cell->myNewImgView()->isHidden()) {
            marked << cell->titleLable()->text();
        }
    }
    return marked;
}

bool UserCenterFixture::settled() const {
    return stack && !stack->isTransitioning();
}

std::optional<UserCenterFixture::ShownPrompt> UserCenterFixture::shownPrompt() {
    const std::optional<ZRPromptEntity> current = ZRPrompt::shareInstance().currentPromptInfo();
    // Looks at this moment only, without waiting, and treats a prompt of another type, such as a
    // waiting view, as none.
    if (!current || current->type != ZRPromptTypes::OneLineOnlyEx) {
        return std::nullopt;
    }
    return ShownPrompt{current->subInfo.toString(), current->showForTime};
}

void UserCenterFixture::clearPrompts() {
    ZRPrompt& prompt = ZRPrompt::shareInstance();
    for (ZRPromptType type : {ZRPromptTypes::OneLineOnlyEx, ZRPromptTypes::WaitingViewFull}) {
        // For each type the queue is emptied first, then the prompt on display is hidden, as
        // hiding that one first could let a queued one take its place.
        while (prompt.isPromptInfoInWaittingList(type)) {
            prompt.hidePromptWithType(type);
        }
        prompt.hidePromptWithType(type);
    }
    ASSERT_TRUE(waitFor([&prompt] { return !prompt.currentPromptInfo(); }));
}
