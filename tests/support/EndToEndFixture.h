#pragma once

#include "platform/ui/Window.h"
#include "support/FakeServerFixture.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

// A walk through the whole app: a fresh home (given to every test), the fake API server with
// the demo data (or the data set a walk gives), and the app's real window, offscreen. Tests
// find and work what the window shows through Ui and save what a salesperson sees as PNGs.
class EndToEndFixture : public FakeServerFixture {
protected:
    explicit EndToEndFixture(FakeData data = FakeData::demo()) : FakeServerFixture(std::move(data)) {}

    Window* window() const { return Window::keyWindow(); }

    [[nodiscard]] bool waitUntilShows(const QString& text) const {
        return waitFor([&] { return window() && Ui::shows(window(), text); });
    }

    QString saveScreen(const QString& name) const {
        window()->layoutIfNeeded();
        return ScreenShots::save(window(), name);
    }
};
