#pragma once

#include "calculator/CalculatorAmount.h"
#include "calculator/CalculatorModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

// Fixes "now" on the 15th of `month`, 2026, in the device's zone.
inline void fixMonth(int month) {
    Clock::setNow(QDateTime(QDate(2026, month, 15), QTime(10, 0), Clock::timeZone()));
}

// A calculator opened in June whose recompute-and-redraw hook counts, as the screen's does,
// and tallies its calls. Each test has a fresh home, so no cover switch is stored.
class CalculatorFixture : public testing::Test {
protected:
    void SetUp() override {
        fixMonth(6);
        model_ = std::make_unique<CalculatorModel>();
        model_->setRecountHook([this] {
            ++recounts_;
            model_->count();
        });
    }

    // The screen's "计算" with this price, from whatever state the model is in.
    void countPrice(const char* price) {
        model_->setBarePrice(QString::fromUtf8(price));
        ASSERT_TRUE(model_->pressCountExt());
    }

    // The worked example: 100000 in June, the defaults, the custom preset with every cover
    // on, 30 % over 3 years.
    void countWorkedExample() { countPrice("100000"); }

    // A fresh calculator, as when the screen is opened again.
    void reopen() { SetUp(); }

    // The custom preset's stored switches gone, as on a device that never switched a cover.
    static void forgetCoverSwitches() {
        for (const char* key : {"thirdparty", "VehicleDamage", "TheftAndRobbery", "BoLiDanDuXian",
                                "SpontaneousLoss", "WuGuoZeRenXian", "PassengersLiabilityInsurance",
                                "BodyScratchInsurance", "Wading", "SpecialFaith"}) {
            UserDefaults::standard().remove(QString::fromUtf8(key));
        }
    }

    static qint64 value(const QString& text) { return CalculatorAmount::integerValue(text); }

    std::unique_ptr<CalculatorModel> model_;
    int recounts_ = 0;
};
