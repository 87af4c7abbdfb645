/*
 * Checks how a picture's address is judged before it is asked for, from the plain address rules up
 * to whole verdicts. A verdict carries either a request to send or a refusal text, and it comes
 * through a callback, so the tests wait for it. Name lookups are replaced through setLookup()
 * before a route judges anything, which keeps the answers fixed and off the network. The app's own
 * server is whatever api/baseUrl in Settings says, so tests that depend on it set it first.
 */
#include "platform/services/RemoteImageRoute.h"

#include "platform/foundation/Settings.h"
#include "support/WaitFor.h"

#include <QNetworkInterface>

#include <optional>

#include <gtest/gtest.h>

namespace {

TEST(RemoteImageRouteTest, AddressesOfThisMachineOrALocalNetworkAreLocal) {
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
        {"::127.0.0.1", true},
        {"::10.0.0.1", true},
        {"172.32.0.1", false},
        {"8.8.8.8", false},
        {"93.184.216.34", false},
        {"2606:4700::1111", false},
        {"::ffff:8.8.8.8", false},
        {"::8.8.8.8", false},
        {"64:ff9b::7f00:1", false},
    };
    for (const auto& [address, local] : cases) {
        EXPECT_EQ(RemoteImageRoute::isLocal(QHostAddress(QString::fromLatin1(address))), local) << address;
    }
}

TEST(RemoteImageRouteTest, EveryAddressOfThisMachineIsLocal) {
    // The machine's real interfaces are used here, so an address outside the private ranges has to
    // count as local too when it is this machine's own.
    for (const QHostAddress& own : QNetworkInterface::allAddresses()) {
        EXPECT_TRUE(RemoteImageRoute::isLocal(own)) << own.toString().toStdString();
        if (own.protocol() == QAbstractSocket::IPv4Protocol) {
            const QHostAddress mapped(QStringLiteral("::ffff:") + own.toString());
            EXPECT_TRUE(RemoteImageRoute::isLocal(mapped)) << mapped.toString().toStdString();
        }
    }
}

TEST(RemoteImageRouteTest, OnlyTheSameSchemeHostAndPortAsTheApiAddressAreTheAppsServer) {
    Settings::instance().setValue("api/baseUrl", "http://127.0.0.1:8765");
    const QList<QPair<const char*, bool>> cases{
        {"http://127.0.0.1:8765/notices/8.png", true},
        {"HTTP://127.0.0.1:8765/a.png", true},
        {"https://127.0.0.1:8765/a.png", false},
        {"http://127.0.0.1:8766/a.png", false},
        {"http://localhost:8765/a.png", false},
        {"http://127.0.0.2:8765/a.png", false},
        {"http://127.0.0.1/a.png", false},
    };
    for (const auto& [address, app] : cases) {
        EXPECT_EQ(RemoteImageRoute::isAppServer(QUrl(QString::fromLatin1(address))), app) << address;
    }
    // Without a port in the setting, https stands for 443, so an address that spells out :443
    // still matches.
    Settings::instance().setValue("api/baseUrl", "https://api.example.com");
    EXPECT_TRUE(RemoteImageRoute::isAppServer(QUrl("https://API.example.com:443/a.png")));
    EXPECT_FALSE(RemoteImageRoute::isAppServer(QUrl("http://api.example.com/a.png")));
}

TEST(RemoteImageRouteTest, AnotherHostOrPortLeavesThePicturesServer) {
    const QUrl picture("http://127.0.0.1:8765/notices/8.png");
    // Only host and port decide, so https on 8765 stays while http without a port, meaning 80,
    // leaves.
    const QList<QPair<const char*, bool>> cases{
        {"http://127.0.0.1:8765/other.png", false}, {"https://127.0.0.1:8765/other.png", false},
        {"http://127.0.0.1:8766/other.png", true},  {"http://localhost:8765/other.png", true},
        {"http://127.0.0.1/other.png", true},
    };
    for (const auto& [target, leaves] : cases) {
        EXPECT_EQ(RemoteImageRoute::leavesServer(picture, QUrl(QString::fromLatin1(target))), leaves)
            << target;
    }
    EXPECT_FALSE(RemoteImageRoute::leavesServer(QUrl("https://cdn.example.com/a.png"),
                                                QUrl("https://CDN.example.com:443/b.png")));
}

// What a route makes of `address` when names resolve to `answer`; nothing when it never says.
std::optional<RemoteImageRoute::Verdict> judged(const QString& address, const QList<QHostAddress>& answer,
                                                int* lookups = nullptr) {
    // The lookup remains installed after this function returns, so it holds its own copy of
    // `answer` and not a reference to it.
    RemoteImageRoute::setLookup([answer, lookups](const QString&) {
        if (lookups != nullptr) {
            ++*lookups;
        }
        return answer;
    });
    // A new route is made for each call because a route remembers the names it has resolved and
    // would ignore a new answer.
    RemoteImageRoute route;
    std::optional<RemoteImageRoute::Verdict> verdict;
    route.judge(QUrl(address), [&](const RemoteImageRoute::Verdict& given) { verdict = given; });
    if (!waitFor([&] { return verdict.has_value(); })) {
        // This tells a verdict that never came from a refusal, which is a verdict too.
        return std::nullopt;
    }
    return verdict;
}

TEST(RemoteImageRouteTest, AnHttpRequestGoesToTheAddressItsNameWasJudgedByAndKeepsTheName) {
    struct Case {
        QString address;
        QList<QHostAddress> answer;
        QString asked;   // the address the request goes to
        QByteArray host; // its Host header, when one is set
    };
    const QHostAddress web(QStringLiteral("93.184.216.34"));
    const QHostAddress web6(QStringLiteral("2606:4700::1111"));
    // For http the name is replaced by the first address of the answer and moves to the Host
    // header, with its port when one was written. For https the address keeps its name, which the
    // server's certificate is checked against. A literal IP address needs no lookup, and a name
    // outside ASCII appears in its xn-- form.
    const QList<Case> cases{
        {"http://cdn.example.com/a.png?v=2", {web}, "http://93.184.216.34/a.png?v=2", "cdn.example.com"},
        {"http://CDN.example.com:8080/a.png",
         {web6, web},
         "http://[2606:4700::1111]:8080/a.png",
         "cdn.example.com:8080"},
        {"http://图片.example.com/a.png", {web}, "http://93.184.216.34/a.png", "xn--wcsw84d.example.com"},
        {"https://cdn.example.com/a.png", {web}, "https://cdn.example.com/a.png", {}},
        {"http://93.184.216.34/a.png", {}, "http://93.184.216.34/a.png", {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.address.toStdString());
        const auto verdict = judged(each.address, each.answer);
        ASSERT_TRUE(verdict.has_value());
        ASSERT_TRUE(verdict->request.has_value()) << verdict->refusal.toStdString();
        EXPECT_EQ(verdict->request->url().toString(), each.asked);
        EXPECT_EQ(verdict->request->rawHeader("Host"), each.host);
    }
}

TEST(RemoteImageRouteTest, ANameIsRefusedWhenAnyOfItsAddressesIsLocalOrItHasNone) {
    Settings::instance().setValue("api/baseUrl", "http://api.example.com:8765");
    const QHostAddress web(QStringLiteral("93.184.216.34"));
    const QHostAddress lan(QStringLiteral("192.168.1.20"));
    struct Case {
        QString address;
        QList<QHostAddress> answer;
        bool allowed;
    };
    // One local address spoils the whole answer: {web, lan} is refused although its first address
    // is public. The same answer is allowed for the app's server, but only on port 8765. The last
    // row is a literal address, refused for itself and not for its empty answer.
    const QList<Case> cases{
        {"http://cdn.example.com/a.png", {web, lan}, false},
        {"http://cdn.example.com/a.png", {QHostAddress(QStringLiteral("::ffff:127.0.0.1"))}, false},
        {"http://cdn.example.com/a.png", {}, false},
        {"http://api.example.com:8765/a.png", {web, lan}, true},
        {"http://api.example.com:8766/a.png", {web, lan}, false},
        {"http://192.168.1.20/a.png", {}, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.address.toStdString());
        const auto verdict = judged(each.address, each.answer);
        ASSERT_TRUE(verdict.has_value());
        EXPECT_EQ(verdict->request.has_value(), each.allowed);
        EXPECT_EQ(verdict->refusal.isEmpty(), each.allowed) << "a refusal says why";
    }
}

TEST(RemoteImageRouteTest, ANameIsResolvedOnceARoute) {
    int lookups = 0;
    RemoteImageRoute::setLookup([&](const QString&) {
        ++lookups;
        return QList<QHostAddress>{
            QHostAddress(lookups == 1 ? QStringLiteral("93.184.216.34") : QStringLiteral("127.0.0.1"))};
    });
    RemoteImageRoute route;
    QStringList asked;
    // The second address differs in letter case and port, so the remembered answer has to belong
    // to the host name alone.
    for (const char* address : {"http://cdn.example.com/a.png", "http://CDN.example.com:81/b.png"}) {
        std::optional<RemoteImageRoute::Verdict> verdict;
        route.judge(QUrl(QString::fromLatin1(address)),
                    [&](const RemoteImageRoute::Verdict& given) { verdict = given; });
        ASSERT_TRUE(waitFor([&] { return verdict.has_value(); }));
        ASSERT_TRUE(verdict->request.has_value()) << verdict->refusal.toStdString();
        asked.append(verdict->request->url().host());
    }
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(asked, QStringList({"93.184.216.34", "93.184.216.34"}));
}

} // namespace
