#include "platform/services/RemoteImageLoader.h"
#include "support/FakeServerFixture.h"
#include "support/TestPictures.h"
#include "support/WaitFor.h"

#include <QBuffer>

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

namespace {

const QColor kOrange(235, 97, 0);

class RemoteImageLoaderTest : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        server.addFile("/pictures/orange.png", TestPictures::png(kOrange, 40), "image/png");
        server.addFile("/pictures/broken.png", "not a picture", "image/png");
    }

    static QByteArray pngOf(const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QUrl url(const QString& name) const { return QUrl(server.baseUrl() + "/pictures/" + name); }

    // Loads `address` and waits for the outcome.
    static std::optional<QImage> loadAndWait(RemoteImageLoader& loader, const QUrl& address) {
        QObject context;
        std::optional<QImage> outcome;
        loader.load(address, &context, [&](const QImage& image) { outcome = image; });
        if (!waitFor([&] { return outcome.has_value(); })) {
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
    loader.load(url("orange.png"), &context, [&](const QImage& image) { fromMemory = image; });
    EXPECT_EQ(fromMemory.size(), QSize(40, 40)) << "a picture held in memory comes at once";
    EXPECT_EQ(loader.cachedImage(url("orange.png")).size(), QSize(40, 40));

    RemoteImageLoader freshMemory;
    const auto fromDisk = loadAndWait(freshMemory, url("orange.png"));
    ASSERT_TRUE(fromDisk.has_value());
    EXPECT_EQ(fromDisk->pixelColor(20, 20), kOrange);
    EXPECT_EQ(server.receivedRequests("/pictures/orange.png").size(), 1);
}

TEST_F(RemoteImageLoaderTest, FailuresAndRefusedAddressesGiveNoPictureAndAreNotKept) {
    server.setFault("/pictures/error.png", FakeFault::status(500));
    server.addFile("/pictures/error.png", TestPictures::png(kOrange), "image/png");
    // Small on the wire, far too large once decoded.
    QImage vast(4100, 4100, QImage::Format_Mono);
    vast.fill(1);
    server.addFile("/pictures/vast.png", pngOf(vast), "image/png");
    // A real picture, of noise that does not compress, larger than a download may be.
    QImage noise(1100, 1100, QImage::Format_ARGB32);
    std::mt19937 bits(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        std::generate(line, line + noise.width(), [&] { return quint32(bits()); });
    }
    const QByteArray heavy = pngOf(noise);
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
        ASSERT_TRUE(outcome.has_value());
        EXPECT_TRUE(outcome->isNull());
    }
    EXPECT_EQ(server.receivedRequests().size(), 5) << "only http addresses are fetched";

    loadAndWait(loader, url("broken.png"));
    EXPECT_EQ(server.receivedRequests("/pictures/broken.png").size(), 2) << "a failure is not cached";
}

TEST_F(RemoteImageLoaderTest, CancellingOneWaitLeavesTheOthersOfTheSameAddress) {
    server.setFault("/pictures/orange.png", FakeFault::hold());
    RemoteImageLoader loader;
    QObject context;
    int cancelledCalls = 0;
    int goneCalls = 0;
    QImage kept;
    RemoteImageDownload cancelled =
        loader.load(url("orange.png"), &context, [&](const QImage&) { ++cancelledCalls; });
    {
        QObject gone;
        loader.load(url("orange.png"), &gone, [&](const QImage&) { ++goneCalls; });
    }
    loader.load(url("orange.png"), &context, [&](const QImage& image) { kept = image; });
    cancelled.cancel();

    ASSERT_TRUE(waitFor([&] { return server.heldCount("/pictures/orange.png") == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !kept.isNull(); }));
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(goneCalls, 0) << "nothing runs for a context that is gone";
    EXPECT_EQ(server.receivedRequests("/pictures/orange.png").size(), 1);
}
