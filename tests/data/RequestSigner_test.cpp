/*
 * Pins the Authorization header for fixed settings and a fixed clock, comparing it with values
 * computed outside the program. What is signed depends on the text after the URL's question mark,
 * and a URL without exactly one gets an empty header.
 */
#include "data/net/RequestSigner.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

namespace {

// Expected values made with: printf '%s' S | openssl enc -des-ede3-cbc -K <key> -iv <iv> -base64 -A | base64 -w0
class RequestSignerTest : public testing::Test {
protected:
    // The header depends on all of these and on the current second, so changing one invalidates
    // the expected texts.
    void SetUp() override {
        Settings::instance().setValue("signing/key", "Zv8qR2mK5tY1pW7xN3cB9dLf");
        Settings::instance().setValue("signing/constant", "20141103");
        Settings::instance().setValue("signing/iv", "Z3lv4r0!");
        Clock::setNow(QDateTime::fromSecsSinceEpoch(1700000000));
    }
};

TEST_F(RequestSignerTest, SignsTheQueryAfterTheOneQuestionMarkAtTheCurrentSecond) {
    // S = "ios:20141103:1700000000:C29DD431969C639FAEC9C1425EAC6829" (56 bytes, 64 enciphered)
    const QString header =
        RequestSigner::authorizationForUrl("http://127.0.0.1:8765/rks/1.0/login?_appid=app.iphone&mobile=13800138000");
    EXPECT_EQ(header, "Basic aDhkdnhSWXRGcUtld1BEVVVKM0hNaUpwNkIveWpXYzFuMXZOV2UvTVpEaEZVTm5nQ05NamFUcmEzeUVqYTd"
                      "ueTgrc3hLM2MxbEtZUnhIMXByNU1tWUE9PQ==");
    // "Basic " is 6 characters. Base64 turns the 64 enciphered bytes into 88 characters, and the
    // second pass turns those into 120.
    EXPECT_EQ(header.size(), 6 + 120);
}

TEST_F(RequestSignerTest, APathEndingInAQuestionMarkIsSignedOverAnEmptyQuery) {
    EXPECT_EQ(RequestSigner::authorizationForUrl("http://127.0.0.1:8765/rks/1.0/handleorder?"),
              "Basic aDhkdnhSWXRGcUtld1BEVVVKM0hNaUpwNkIveWpXYzFKSXhXN2FjbjU1a0ZiZUt4UXJjeURZblR5akZKNlFubStuRUNVMjlo"
              "NDk1NndOVm84TERMU1E9PQ==");
}

TEST_F(RequestSignerTest, AUrlWithoutOrWithTwoQuestionMarksIsNotSigned) {
    EXPECT_EQ(RequestSigner::authorizationForUrl("http://127.0.0.1/rks/1.0/login"), "");
    EXPECT_EQ(RequestSigner::authorizationForUrl("http://127.0.0.1/rks/1.0/a?b=1?c=2"), "");
}

} // namespace
