/*
 * Loads pictures through a RemoteImageLoader and checks both the picture handed to the callback
 * and the requests that local servers counted. The fixture's `server` is the app's own server from
 * the start, while `pictures` becomes it only after pointAppHere(); until then loads from it are
 * refused as local. A callback with a null image means that the load ended without a picture,
 * whereas an empty optional means that no answer has come yet. Tests of the time limit switch
 * Clock to driven timers before they load, then move time with advance() and let the event loop
 * run before they look at the outcome.
 */
#include "platform/services/RemoteImageLoader.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/services/PictureDecoder.h"
#include "platform/services/RemoteImageRoute.h"
#include "support/BudgetHold.h"
#include "support/FakeServerFixture.h"
#include "support/PictureServer.h"
#include "support/RecordedRefusals.h"
#include "support/TestPictures.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QDir>
#include <QNetworkInterface>

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

namespace {

const QColor kOrange(235, 97, 0);

// One of this machine's own addresses that is not a loopback one, an IPv4 one first; none
// when it has no network.
std::optional<QHostAddress> ownNetworkAddress() {
    QList<QHostAddress> own = QNetworkInterface::allAddresses();
    own.removeIf([](const QHostAddress& address) { return address.isLoopback() || address.isLinkLocal(); });
    // The partition moves IPv4 addresses to the front and otherwise keeps the order, so a machine
    // that has only IPv6 still gets an address.
    std::stable_partition(own.begin(), own.end(), [](const QHostAddress& address) {
        return address.protocol() == QAbstractSocket::IPv4Protocol;
    });
    return own.isEmpty() ? std::nullopt : std::make_optional(own.first());
}

class RemoteImageLoaderTest : public FakeServerFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, since the lines after it register files on the fixture's
        // server.
        FakeServerFixture::SetUp();
        server.addFile("/pictures/orange.png", TestPictures::png(kOrange, 40), "image/png");
        // This one is answered as a successful image/png, so only the decoding can turn it into a
        // failure.
        server.addFile("/pictures/broken.png", "not a picture", "image/png");
    }

    // A quality of -1 leaves the choice to Qt's default for the format.
    static QByteArray encoded(const QImage& image, const char* format = "PNG", int quality = -1) {
        QByteArray bytes;
        // The buffer writes straight into `bytes`, which is why the array is declared first and
        // outlives it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format, quality);
        return bytes;
    }
    static QByteArray pngOf(const QImage& image) { return encoded(image); }

    // A picture of noise, which does not compress.
    static QImage noise(int side) {
        QImage image(side, side, QImage::Format_ARGB32);
        // The seed is fixed and mt19937 gives the same sequence everywhere, so the encoded sizes
        // that tests compare with the download bound do not vary from run to run.
        std::mt19937 bits(7);
        for (int y = 0; y < image.height(); ++y) {
            // ARGB32 takes four bytes a pixel, so a line can be filled as one quint32 for each
            // pixel of the width.
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            std::generate(line, line + image.width(), [&] { return quint32(bits()); });
        }
        return image;
    }

    QUrl url(const QString& name) const { return QUrl(server.baseUrl() + "/pictures/" + name); }

    static QStringList filesKept() {
        // A folder that does not exist lists as empty too, so this also holds for a loader that
        // has never written a file.
        return QDir(Paths::cachesDirectory() + "/RemoteImages").entryList(QDir::Files);
    }

    // A server of pictures that stall, redirect or come without their length.
    PictureServer pictures;

    // Loads `address` and waits for the outcome.
    static std::optional<QImage> loadAndWait(RemoteImageLoader& loader, const QUrl& address) {
        // The context ends with this call. The callback holds `outcome` by reference, so an answer
        // that came after the wait was given up must not run, and a context that is gone stops it.
        QObject context;
        std::optional<QImage> outcome;
        loader.load(address, &context, [&](const QImage& image) { outcome = image; });
        if (!waitFor([&] { return outcome.has_value(); })) {
            // No answer in time is told apart from a failed load, which gives an optional holding
            // a null image. Callers therefore assert has_value() before they look at isNull().
            return std::nullopt;
        }
        return outcome;
    }
};

} // namespace

TEST_F(RemoteImageLoaderTest, DownloadsOnceThenServesFromMemoryAndFromDisk) {
    RemoteImageLoader loader;
    const auto first = loadAndWait(loader, url("orange.png"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->pixelColor(20, 20), kOrange);

    QObject context;
    QImage fromMemory;
    // Nothing waits between this call and the check below it, so the callback has to run inside
    // load() itself.
    loader.load(url("orange.png"), &context, [&](const QImage& image) { fromMemory = image; });
    EXPECT_EQ(fromMemory.size(), QSize(40, 40)) << "a picture held in memory comes at once";
    EXPECT_EQ(loader.cachedImage(url("orange.png")).size(), QSize(40, 40));

    // A second loader starts without the first one's pictures in memory and has to find the file
    // that the first left on disk. The request count of 1 at the end shows that it did not
    // download again.
    RemoteImageLoader freshMemory;
    const auto fromDisk = loadAndWait(freshMemory, url("orange.png"));
    ASSERT_TRUE(fromDisk.has_value());
    EXPECT_EQ(fromDisk->pixelColor(20, 20), kOrange);
    EXPECT_EQ(server.receivedRequests("/pictures/orange.png").size(), 1);
}

TEST_F(RemoteImageLoaderTest, FailuresAndRefusedAddressesGiveNoPictureAndAreNotKept) {
    // A valid picture is registered at this address too, so the failure comes from the status 500
    // and not from a missing file.
    server.setFault("/pictures/error.png", FakeFault::status(500));
    server.addFile("/pictures/error.png", TestPictures::png(kOrange), "image/png");
    // Small on the wire, far too large once decoded.
    QImage vast(4100, 4100, QImage::Format_Mono);
    // At one bit a pixel, 4100 x 4100 is about 2 MB of equal bits, which PNG shrinks to very
    // little. The same 16,810,000 pixels at four bytes each would take about 67 MB.
    vast.fill(1);
    server.addFile("/pictures/vast.png", pngOf(vast), "image/png");
    // A real picture, of noise that does not compress, larger than a download may be.
    const QByteArray heavy = pngOf(noise(1100));
    // The noise is 1100 x 1100 x 4 = 4,840,000 bytes before encoding. This check fails if the
    // bound is ever raised past the picture, which would otherwise leave the case testing nothing.
    EXPECT_GT(heavy.size(), RemoteImageLoader::kMaxDownloadBytes);
    server.addFile("/pictures/heavy.png", heavy, "image/png");
    RemoteImageLoader loader;
    const QList<QUrl> failing = {url("broken.png"),
                                 url("error.png"),
                                 url("missing.png"),
                                 url("vast.png"),
                                 url("heavy.png"),
                                 QUrl("file:///etc/hostname"),
                                 QUrl("ftp://127.0.0.1/x.png"),
                                 QUrl()};
    for (const QUrl& address : failing) {
        SCOPED_TRACE(address.toString().toStdString());
        const auto outcome = loadAndWait(loader, address);
        // Even an address that is refused outright has to be answered, or a caller would wait for
        // ever.
        ASSERT_TRUE(outcome.has_value());
        EXPECT_TRUE(outcome->isNull());
    }
    // The five are broken, error, missing, vast and heavy, with one request each, so a failure is
    // not retried by itself either. The file, ftp and empty addresses add none.
    EXPECT_EQ(server.receivedRequests().size(), 5) << "only http addresses are fetched";

    // Only the request matters here, so the outcome is dropped: one request came from the loop
    // above and this load has to make the second.
    loadAndWait(loader, url("broken.png"));
    EXPECT_EQ(server.receivedRequests("/pictures/broken.png").size(), 2) << "a failure is not cached";
}

TEST_F(RemoteImageLoaderTest, CancellingOneWaitLeavesTheOthersOfTheSameAddress) {
    // Holding the answer back keeps the download open while all three waits are registered, so
    // that they have to share it.
    server.setFault("/pictures/orange.png", FakeFault::hold());
    RemoteImageLoader loader;
    QObject context;
    int cancelledCalls = 0;
    int goneCalls = 0;
    QImage kept;
    RemoteImageDownload cancelled =
        loader.load(url("orange.png"), &context, [&](const QImage&) { ++cancelledCalls; });
    {
        // `gone` is destroyed at the end of this block, while its wait is still pending.
        QObject gone;
        loader.load(url("orange.png"), &gone, [&](const QImage&) { ++goneCalls; });
    }
    loader.load(url("orange.png"), &context, [&](const QImage& image) { kept = image; });
    // The wait cancelled is the one that was registered first, so the download must not depend on
    // the wait that began it.
    cancelled.cancel();

    // Seeing the request held first makes sure that it had reached the server before the release.
    ASSERT_TRUE(waitFor([&] { return server.heldCount("/pictures/orange.png") == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !kept.isNull(); }));
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(goneCalls, 0) << "nothing runs for a context that is gone";
    EXPECT_EQ(server.receivedRequests("/pictures/orange.png").size(), 1);
}

TEST_F(RemoteImageLoaderTest, AnOversizedJpegSentWithoutItsLengthGivesNoPictureAndLeavesNoFile) {
    // The picture server listens on this machine, so without this call the load would be refused
    // as local before any byte was sent.
    pictures.pointAppHere();
    // Quality 100 together with noise keeps the JPEG large; the assertion below confirms that it
    // is over the bound.
    const QByteArray jpeg = encoded(noise(1800), "JPG", 100);
    ASSERT_GT(jpeg.size(), RemoteImageLoader::kMaxDownloadBytes);
    ASSERT_FALSE(QImage::fromData(jpeg.left(RemoteImageLoader::kMaxDownloadBytes)).isNull())
        << "cut at the bound, a JPEG still decodes: only the size check keeps it out";
    // With no length announced, the loader cannot refuse the picture up front and has to notice
    // the size from the bytes that arrive.
    pictures.serveWithoutLength("/heavy.jpg", jpeg);
    RemoteImageLoader loader;
    const auto outcome = loadAndWait(loader, QUrl(pictures.address("/heavy.jpg")));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->isNull());
    // A file left here could be served later as if it were a whole picture.
    EXPECT_TRUE(filesKept().isEmpty());
}

TEST_F(RemoteImageLoaderTest, CancelledAndAskedAgainWhileReadFromDiskItIsFetchedOnce) {
    RemoteImageLoader loader;
    QObject context;
    QImage got;
    // No events are processed between this load, its cancellation and the second load, so the
    // second wait meets whatever the first one had already set going.
    RemoteImageDownload first = loader.load(url("orange.png"), &context, [](const QImage&) {
        ADD_FAILURE() << "a cancelled wait is never answered";
    });
    first.cancel();
    loader.load(url("orange.png"), &context, [&](const QImage& image) { got = image; });
    ASSERT_TRUE(waitFor([&] { return !got.isNull(); }));
    EXPECT_EQ(server.receivedRequests("/pictures/orange.png").size(), 1);
}

TEST_F(RemoteImageLoaderTest, APictureStillComingAtTheTransferTimeOutEndsWithoutOne) {
    pictures.pointAppHere();
    // The timers are switched before the load starts, so that the limit of this transfer follows
    // advance() and not real time.
    Clock::setTimersDriven(true);
    pictures.stall("/slow.png");
    RemoteImageLoader loader;
    QObject context;
    std::optional<QImage> outcome;
    loader.load(QUrl(pictures.address("/slow.png")), &context, [&](const QImage& image) { outcome = image; });
    // The clock moves only once the request has arrived, so the time-out is tested on a transfer
    // under way and not on one still to begin.
    ASSERT_TRUE(waitFor([&] { return pictures.requests("/slow.png") == 1; }));
    Clock::advance(RemoteImageLoader::kTransferTimeoutSeconds - 1);
    // A timer that is due gets its chance to run here. Without this the next check would pass
    // merely because nothing had been processed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(outcome.has_value());
    Clock::advance(1);
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->isNull());
    EXPECT_TRUE(waitFor([&] { return pictures.openConnections() == 0; })) << "its connection is given back";
}

TEST_F(RemoteImageLoaderTest, APictureWhoseLastByteCameInTimeIsHandedOverHoweverLongItsDecodeWaits) {
    Clock::setTimersDriven(true);
    // With the decoding budget taken, the downloaded picture has to queue for its decode until
    // hold.release().
    BudgetHold hold(PictureDecoder::budget());
    ASSERT_TRUE(hold.holds());
    RemoteImageLoader loader;
    QObject context;
    std::optional<QImage> outcome;
    loader.load(url("orange.png"), &context, [&](const QImage& image) { outcome = image; });
    ASSERT_TRUE(waitFor([] { return PictureDecoder::budget().waiting() == 1; }))
        << "the whole picture is in and its decode waits for its share";
    // The whole limit passes while the decode is queued. The check below rules out both a picture
    // and a failure: a limit still running after the last byte would have answered with a null
    // image.
    Clock::advance(RemoteImageLoader::kTransferTimeoutSeconds);
    QCoreApplication::processEvents();
    EXPECT_FALSE(outcome.has_value());
    hold.release();
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->pixelColor(20, 20), kOrange);
}

TEST_F(RemoteImageLoaderTest, ARedirectIsFollowedOnlyWithinTheAppsServerOrToTheWeb) {
    pictures.pointAppHere();
    // This server has the same valid picture, so a redirect wrongly followed to it would show up
    // as a picture and not pass for a failed load.
    PictureServer elsewhere;
    const QByteArray orange = TestPictures::png(kOrange, 10);
    pictures.serve("/orange.png", orange);
    elsewhere.serve("/orange.png", orange);
    const QString port = QString::number(elsewhere.port());
    struct Case {
        QString location;
        bool followed;
    };
    QList<Case> cases{
        {"/orange.png", true},
        {pictures.address("/orange.png"), true},
        {elsewhere.address("/orange.png"), false},
        {"http://localhost:" + port + "/orange.png", false},
        {"http://[::ffff:127.0.0.1]:" + port + "/orange.png", false},
        {"http://[::127.0.0.1]:" + port + "/orange.png", false},
        {"file:///etc/hostname", false},
        {"ftp://127.0.0.1:" + port + "/orange.png", false},
    };
    const std::optional<QHostAddress> ownAddress = ownNetworkAddress();
    // This server listens on the machine's network address, which is not loopback but still
    // belongs to this machine. Without a network it stays empty, its row is left out and the last
    // check compares 0 with 0.
    std::optional<PictureServer> own;
    if (ownAddress) {
        own.emplace(*ownAddress);
        ASSERT_TRUE(own->isListening());
        own->serve("/orange.png", orange);
        cases.append({own->address("/orange.png"), false});
    }
    RemoteImageLoader loader;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].location.toStdString());
        // Each case has a hop path of its own, so a picture kept from one case cannot answer for
        // the next.
        const QString hop = QStringLiteral("/hop/%1.png").arg(i);
        pictures.redirect(hop, cases[i].location);
        const auto outcome = loadAndWait(loader, QUrl(pictures.address(hop)));
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(!outcome->isNull(), cases[i].followed);
    }
    EXPECT_EQ(elsewhere.requestCount(), 0) << "nothing reached another server on this machine";
    EXPECT_EQ(own ? own->requestCount() : 0, 0) << "nothing reached the machine's own address";
}

TEST_F(RemoteImageLoaderTest, ARedirectLoopEndsAfterTheMostRedirectsAPicture) {
    pictures.pointAppHere();
    // The two paths point at each other, and the loop has to be ended by the count alone. A limit
    // of 3, for instance, would give the requests a, b, a, b: the first one plus three redirects.
    pictures.redirect("/loop/a.png", "/loop/b.png");
    pictures.redirect("/loop/b.png", "/loop/a.png");
    RemoteImageLoader loader;
    const auto outcome = loadAndWait(loader, QUrl(pictures.address("/loop/a.png")));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->isNull());
    EXPECT_EQ(pictures.requestCount(), 1 + RemoteImageLoader::kMaxRedirects);
}

TEST_F(RemoteImageLoaderTest, APictureOnThisMachineIsFetchedOnlyFromTheAppsServer) {
    const QByteArray orange = TestPictures::png(kOrange, 10);
    // pointAppHere() is left out on purpose in this test: `pictures` is here just another server
    // on this machine, and the fixture's `server` remains the app's.
    pictures.serve("/orange.png", orange);
    const QString port = QString::number(pictures.port());
    struct Case {
        QString address;
        bool shown;
    };
    QList<Case> cases{
        {url("orange.png").toString(), true},
        {pictures.address("/orange.png"), false},
        {"http://localhost:" + port + "/orange.png", false},
        {"http://[::ffff:127.0.0.1]:" + port + "/orange.png", false},
        {"http://[::127.0.0.1]:" + port + "/orange.png", false},
    };
    const std::optional<QHostAddress> ownAddress = ownNetworkAddress();
    std::optional<PictureServer> own;
    if (ownAddress) {
        own.emplace(*ownAddress);
        ASSERT_TRUE(own->isListening());
        own->serve("/orange.png", orange);
        cases.append({own->address("/orange.png"), false});
    }
    RecordedRefusals refusals;
    RemoteImageLoader loader;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.address.toStdString());
        // The count is taken before each load, so every refused case has to add exactly one line
        // of its own.
        const qsizetype refused = refusals.lines().size();
        const auto outcome = loadAndWait(loader, QUrl(each.address));
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(!outcome->isNull(), each.shown);
        if (!each.shown) {
            ASSERT_EQ(refusals.lines().size(), refused + 1);
            // A null image could also come from a failed connection, so the reason given is
            // checked as well.
            EXPECT_TRUE(refusals.lines().last().contains("on this machine or a local network"))
                << refusals.lines().last().toStdString();
        }
    }
    EXPECT_EQ(pictures.requestCount(), 0) << "nothing reached another server on this machine";
    EXPECT_EQ(own ? own->requestCount() : 0, 0) << "nothing reached the machine's own address";
    EXPECT_EQ(server.receivedRequests("/pictures/orange.png").size(), 1);
}

TEST_F(RemoteImageLoaderTest, AnHttpPictureIsAskedForAtTheAddressItsNameFirstResolvedTo) {
    // The app's server by a name that this test resolves, first to where the pictures are and
    // then to a loopback address where nothing listens.
    PictureServer named(QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(named.isListening());
    const QString base = QStringLiteral("http://localhost:%1").arg(named.port());
    // Making this name and port the app's server is what allows the load, although the name
    // resolves to a loopback address.
    Settings::instance().setValue(QStringLiteral("api/baseUrl"), base);
    QStringList lookups;
    RemoteImageRoute::setLookup([&](const QString& name) {
        lookups.append(name);
        return QList<QHostAddress>{QHostAddress(lookups.size() == 1 ? "127.0.0.2" : "127.0.0.3")};
    });
    // One redirect is relative and the next names the host again in full, so both ways of reaching
    // a further hop have to reuse the first answer.
    named.redirect("/a.png", "/b.png");
    named.redirect("/b.png", base + "/c.png");
    named.serve("/c.png", TestPictures::png(kOrange, 10));

    RemoteImageLoader loader;
    const auto outcome = loadAndWait(loader, QUrl(base + "/a.png"));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->isNull()) << "each hop went to the address the name first resolved to";
    EXPECT_EQ(lookups, QStringList{"localhost"});
    const QByteArray host = "localhost:" + QByteArray::number(named.port());
    for (const char* path : {"/a.png", "/b.png", "/c.png"}) {
        EXPECT_EQ(named.hostHeaders(QString::fromLatin1(path)), QList<QByteArray>{host}) << path;
    }
}

TEST_F(RemoteImageLoaderTest, APictureEndsAtTheTransferTimeOutWhateverItsRedirectsTook) {
    Clock::setTimersDriven(true);
    pictures.pointAppHere();
    // The redirect's answer is held until releaseHeld(), so that most of the limit can pass before
    // the second request starts.
    pictures.holdRedirect("/moved.png", "/slow.png");
    pictures.stall("/slow.png");
    RecordedRefusals refusals;
    RemoteImageLoader loader;
    QObject context;
    std::optional<QImage> outcome;
    loader.load(QUrl(pictures.address("/moved.png")), &context,
                [&](const QImage& image) { outcome = image; });
    ASSERT_TRUE(waitFor([&] { return pictures.requests("/moved.png") == 1; }));
    // With a limit of T seconds, T - 10 pass before the redirect and 9 after it, which leaves one
    // second to go; the final advance(1) reaches T. Had the limit started again at the redirect,
    // only 10 seconds would have counted by then and no outcome would come.
    Clock::advance(RemoteImageLoader::kTransferTimeoutSeconds - 10);
    pictures.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return pictures.requests("/slow.png") == 1; }));
    Clock::advance(9);
    QCoreApplication::processEvents();
    EXPECT_FALSE(outcome.has_value());
    Clock::advance(1);
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->isNull());
    ASSERT_EQ(refusals.lines().size(), 1);
    EXPECT_TRUE(refusals.lines().first().contains(
        QStringLiteral("within %1 seconds").arg(RemoteImageLoader::kTransferTimeoutSeconds)));
    EXPECT_TRUE(waitFor([&] { return pictures.openConnections() == 0; })) << "its connection is given back";
}
