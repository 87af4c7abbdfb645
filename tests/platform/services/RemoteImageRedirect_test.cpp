/*
 * Checks two address rules on fixed tables, with no request sent: which IP addresses count as
 * local, and when a redirect target leaves the picture's server.
 */
#include "platform/services/RemoteImageRedirect.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoteImageRedirectTest, AddressesOfThisMachineOrALocalNetworkAreLocal) {
    const QList<QPair<const char*, bool>> cases{
        {"127.0.0.1", true},
        {"127.8.9.10", true},
        {"0.0.0.0", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.254", true},
        {"192.168.1.1", true},
        {"169.254.169.254", true},
        {"100.64.0.1", true},
        {"::1", true},
        {"::", true},
        {"fe80::1", true},
        {"fd12:3456::1", true},
        {"::ffff:127.0.0.1", true},
        {"::ffff:192.168.0.9", true},
        {"172.32.0.1", false},
        {"8.8.8.8", false},
        {"93.184.216.34", false},
        {"2606:4700::1111", false},
        {"::ffff:8.8.8.8", false},
    };
    for (const auto& [address, local] : cases) {
        EXPECT_EQ(RemoteImageRedirect::isLocal(QHostAddress(QString::fromLatin1(address))), local) << address;
    }
}

TEST(RemoteImageRedirectTest, AnotherHostOrPortLeavesThePicturesServer) {
    const QUrl picture("http://127.0.0.1:8765/notices/8.png");
    // A change of scheme alone stays on the server. An http address without a port means 80, not
    // 8765, so the last row leaves.
    const QList<QPair<const char*, bool>> cases{
        {"http://127.0.0.1:8765/other.png", false}, {"https://127.0.0.1:8765/other.png", false},
        {"http://127.0.0.1:8766/other.png", true},  {"http://localhost:8765/other.png", true},
        {"http://127.0.0.1/other.png", true},
    };
    for (const auto& [target, leaves] : cases) {
        EXPECT_EQ(RemoteImageRedirect::leavesServer(picture, QUrl(QString::fromLatin1(target))), leaves)
            << target;
    }
    // Host names compare without case, and 443 is what https uses when no port is written.
    EXPECT_FALSE(RemoteImageRedirect::leavesServer(QUrl("https://cdn.example.com/a.png"),
                                                   QUrl("https://CDN.example.com:443/b.png")));
}

} // namespace
