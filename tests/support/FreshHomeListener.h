#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Gives every test a fresh home folder (user defaults, databases, logs), the real clock and
// time zone, the settings as shipped, a set-up manager that knows of no check yet, and nothing
// known of the server's clock.
class FreshHomeListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override;
    void OnTestEnd(const testing::TestInfo&) override;

private:
    std::unique_ptr<QTemporaryDir> home_;
};
