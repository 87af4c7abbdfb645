#pragma once

#include <gtest/gtest.h>

#include <string>

// What the server did with a request a page made before the app was killed: the cases every
// page kill test runs through.
enum class Held {
    NeverActedOn,  // the server drops it unacted
    ActedOnLate,   // the server acts on it after the kill, within the span the look-up weighs
    ActedOnAtOnce, // the server acted before the kill; the answer never reached the app
};

struct HeldCase {
    const char* name;
    Held held;
};

inline auto heldRequestCases() {
    return testing::Values(HeldCase{"never acted on", Held::NeverActedOn},
                           HeldCase{"acted on late, after the kill", Held::ActedOnLate},
                           HeldCase{"acted on at once, answer never delivered", Held::ActedOnAtOnce});
}

inline std::string heldCaseName(const testing::TestParamInfo<HeldCase>& info) {
    switch (info.param.held) {
    case Held::NeverActedOn:
        return "NeverActedOn";
    case Held::ActedOnLate:
        return "ActedOnLate";
    case Held::ActedOnAtOnce:
        return "ActedOnAtOnce";
    }
    return {};
}
