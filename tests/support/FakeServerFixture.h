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

    FakeServer server;
};
