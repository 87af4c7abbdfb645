#pragma once

#include "fakeserver/FakeServer.h"

#include <gtest/gtest.h>

// A test with the fake API server running on its own thread on a free loopback port, and the
// app's settings pointed at it.
class FakeServerFixture : public testing::Test {
protected:
    explicit FakeServerFixture(FakeData data = FakeData::demo()) : server(std::move(data)) {}

    void SetUp() override {
        ASSERT_TRUE(server.start());
        server.pointAppHere();
    }

    // Signs `phone` in through the server, as the sign-in screen does (every account's
    // password is the demo one), and asserts that the session is there.
    void signInThroughServer(const QString& phone = FakeData::kDemoPhone);

    FakeServer server;
};
