#pragma once

#include "account/UserCenter.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/ui/Window.h"
#include "support/FakeServerFixture.h"
#include "support/RecordingAlertPresenter.h"

#include <QStringList>

#include <optional>

#include <memory>

class UserCenterCell;

// The user center as the root of a stack in a window, for the demo salesperson, with alerts
// recorded and the app's timers moved by the test. Without tabs around it, the screens it
// opens go onto its own stack.
class UserCenterFixture : public FakeServerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new user center on a new stack, loaded and laid out.
    void open();
    TableView* table() const;
    UserCenterCell* cellAt(int row) const;
    // The window point at the middle of a row.
    QPointF rowCentre(int row) const;
    // What each of the eight rows shows: its title, or "-" for the spacer.
    QStringList rowsShown() const;
    // Taps a row and waits until the stack has settled.
    void tapRow(int row);
    // The rows showing the "new" mark.
    QStringList markedRows() const;
    ViewController* top() const { return stack ? stack->topViewController() : nullptr; }
    bool settled() const;

    struct ShownPrompt {
        QString text;
        double seconds = 0;
    };
    // The one-line prompt showing now, if any; and taking it away so that the next can show.
    static std::optional<ShownPrompt> shownPrompt();
    static void clearPrompts();

    Window window;
    UserCenter* center = nullptr;
    BaseNavigationController* stack = nullptr;
    std::shared_ptr<RecordingAlertPresenter> alerts;
};
