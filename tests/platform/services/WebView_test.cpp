#include "platform/services/WebView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RefusalLog.h"
#include "platform/services/HtmlBounds.h"
#include "platform/services/RemoteImageLoader.h"
#include "support/FakeServerFixture.h"
#include "support/PictureServer.h"
#include "support/TestPictures.h"
#include "support/WaitFor.h"

#include <QImage>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(WebViewTest, ShowsTheDocumentsTextButRunsNoScript) {
    WebView view(QRectF(0, 0, 300, 400));
    view.loadHTMLString(
        "<html><head><title>公告</title><script>document.title = '已改';</script></head>"
        "<body><p>星驰新车到店</p><script>alert('x')</script><noscript></noscript></body></html>");
    EXPECT_EQ(view.plainText(), "星驰新车到店");
    EXPECT_EQ(view.browser()->documentTitle(), "公告");
}

TEST(WebViewTest, LoadsNoImageFromAFile) {
    QTemporaryDir folder;
    const QString picture = folder.filePath("logo.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    WebView view(QRectF(0, 0, 300, 400));
    const QString local = QUrl::fromLocalFile(picture).toString();
    view.loadHTMLString("<p>图</p><img src=\"" + local + "\"><img src=\"" + picture + "\">");
    view.browser()->document()->adjustSize();
    QTextDocument* document = view.browser()->document();
    view.grab(); // painting reaches for the images too
    for (const QString& source : {local, picture}) {
        const QImage shown =
            qvariant_cast<QImage>(document->resource(QTextDocument::ImageResource, QUrl(source)));
        EXPECT_NE(shown.size(), QSize(4, 4)) << source.toStdString();
    }
}

TEST(WebViewTest, OnlyWebLinksLeaveTheApp) {
    WebView view(QRectF(0, 0, 300, 400));
    QList<QUrl> opened;
    view.setLinkOpener([&](const QUrl& url) { opened.append(url); });
    const QStringList links{"https://example.com/a",
                            "http://example.com/b",
                            "javascript:alert(1)",
                            "file:///etc/passwd",
                            "tel:10086",
                            "relative/page.html",
                            "HTTPS://example.com/c"};
    for (const QString& link : links) {
        Q_EMIT view.browser()->anchorClicked(QUrl(link));
    }
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://example.com/a"), QUrl("http://example.com/b"),
                                   QUrl("HTTPS://example.com/c")}));
}

// Records what the platform logs while it lives.
class LoggedLines {
public:
    LoggedLines() {
        RefusalLog::install([this](const QString& source, const QString& reason) {
            QMutexLocker lock(&mutex_);
            lines_.append(source + ": " + reason);
        });
    }
    ~LoggedLines() { RefusalLog::install(nullptr); }
    QStringList lines() {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

private:
    QMutex mutex_;
    QStringList lines_;
};

QString nested(const QString& open, const QString& close, int times) {
    return open.repeated(times) + "字" + close.repeated(times);
}

TEST(WebViewTest, ABodyBeyondTheBoundsShowsAsItsPlainTextAndIsLogged) {
    struct Case {
        const char* name;
        QString html;
        QString text;
    };
    const QString sentence = "新车到店，欢迎试驾。";
    const QList<Case> cases{
        {"20 nested tables", nested("<table><tr><td>", "</td></tr></table>", 20), "字"},
        {"20,000 nested lists", nested("<ul><li>", "</li></ul>", 20000), "字"},
        {"3 MB body", ("<p>" + sentence + "</p>").repeated(3 * 1024 * 1024 / 17),
         (sentence + "\n").repeated(WebView::kMaxPlainLength / 11 + 1).left(WebView::kMaxPlainLength) +
             QChar(0x2026)},
        {"many cells",
         "<table>" + QString("<tr><td>1</td></tr>").repeated(HtmlBounds::kMaxCells + 1) + "</table>",
         QString("1\n").repeated(HtmlBounds::kMaxCells + 1).chopped(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedLines logged;
        WebView view(QRectF(0, 0, 300, 400));
        QSignalSpy finished(&view, &WebView::didFinishLoad);
        view.loadHTMLString(c.html);
        ASSERT_TRUE(waitFor([&] { return !view.isLoading(); }));
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(view.showsMarkup());
        EXPECT_EQ(view.plainText(), c.text);
        ASSERT_EQ(logged.lines().size(), 1);
        EXPECT_TRUE(logged.lines().first().contains(QString::number(c.html.size())));
    }
}

TEST(WebViewTest, ABodyWithinTheBoundsShowsItsMarkupAtOnce) {
    LoggedLines logged;
    WebView view(QRectF(0, 0, 300, 400));
    view.loadHTMLString("<table><tr><td><b>车型</b></td><td>价格</td></tr></table>");
    EXPECT_FALSE(view.isLoading());
    EXPECT_TRUE(view.showsMarkup());
    EXPECT_TRUE(view.browser()->toHtml().contains("font-weight"));
    EXPECT_TRUE(logged.lines().isEmpty());
}

TEST(WebViewTest, ALaterBodyReplacesALongOneStillBeingRead) {
    WebView view(QRectF(0, 0, 300, 400));
    QSignalSpy finished(&view, &WebView::didFinishLoad);
    view.loadHTMLString(QString("长").repeated(HtmlBounds::kMaxLength + 1));
    EXPECT_TRUE(view.isLoading());
    EXPECT_EQ(view.plainText(), "") << "nothing is shown while the text is read";
    view.loadHTMLString("<p>新公告</p>");
    EXPECT_EQ(view.plainText(), "新公告");
    ASSERT_EQ(finished.count(), 1);
    // The long body's text comes back and is passed over.
    view.loadHTMLString(QString("又").repeated(HtmlBounds::kMaxLength + 1));
    ASSERT_TRUE(waitFor([&] { return finished.count() == 2; }));
    EXPECT_EQ(view.plainText(), QString("又").repeated(WebView::kMaxPlainLength) + QChar(0x2026));
}

// A notice whose body shows pictures served by the fake server.
class WebViewPictures : public FakeServerFixture {
protected:
    QString address(const QString& name) const { return server.baseUrl() + "/notice/" + name; }
    QString img(const QString& name) const { return "<img src=\"" + address(name) + "\">"; }
    static QImage shownPicture(WebView& view, const QString& source) {
        return qvariant_cast<QImage>(
            view.browser()->document()->resource(QTextDocument::ImageResource, QUrl(source)));
    }
};

TEST_F(WebViewPictures, TheBodysWebPicturesAreFetchedAndShownAtTheTextsWidthAtMost) {
    const QColor orange(235, 97, 0);
    const QColor blue(20, 90, 200);
    server.addFile("/notice/small.png", TestPictures::png(orange, 60), "image/png");
    server.addFile("/notice/wide.png", TestPictures::png(blue, 900), "image/png");
    WebView view(QRectF(0, 0, 320, 480));
    view.layoutIfNeeded();
    view.loadHTMLString("<p>新车到店</p>" + img("small.png") + "<p>外观</p>" + img("wide.png"));
    view.grab(); // the document asks for its pictures as it lays out
    ASSERT_TRUE(waitFor([&] { return view.picturesShown() == 2; }));
    EXPECT_EQ(shownPicture(view, address("small.png")).size(), QSize(60, 60));
    const QImage wide = shownPicture(view, address("wide.png"));
    EXPECT_LE(wide.width(), 320 - 16) << "a wide picture is not cut at the right edge";
    EXPECT_EQ(wide.width(), wide.height());
    const QImage drawn = view.grab().toImage();
    bool orangeShown = false;
    for (int y = 0; y < drawn.height() && !orangeShown; y += 4) {
        for (int x = 0; x < drawn.width() && !orangeShown; x += 4) {
            orangeShown = drawn.pixelColor(x, y) == orange;
        }
    }
    EXPECT_TRUE(orangeShown) << "the picture is drawn on the page";

    // A new body starts afresh: its pictures are asked for and handed over again.
    view.loadHTMLString("<p>外观</p>" + img("wide.png"));
    view.grab();
    ASSERT_TRUE(waitFor([&] { return view.picturesShown() == 1; }));
    EXPECT_EQ(shownPicture(view, address("small.png")).size(), QSize(1, 1)) << "the last body's picture is gone";
}

TEST_F(WebViewPictures, PicturesOffTheWebAreNeverAskedFor) {
    server.addFile("/notice/fine.png", TestPictures::png(Qt::green, 20), "image/png");
    WebView view(QRectF(0, 0, 320, 480));
    view.loadHTMLString("<img src=\"file:///etc/hostname\"><img src=\"data:image/png;base64,AAAA\">"
                        "<img src=\"a.png\"><img src=\"ftp://127.0.0.1/b.png\">" +
                        img("fine.png"));
    view.grab();
    ASSERT_TRUE(waitFor([&] { return view.picturesShown() == 1; }));
    ASSERT_EQ(server.receivedRequests().size(), 1);
    EXPECT_EQ(server.receivedRequests().first().path, "/notice/fine.png");
}

TEST_F(WebViewPictures, APageFetchesAtMostItsShareOfPictures) {
    QString html;
    for (int i = 0; i < WebView::kMaxPictures + 15; ++i) {
        server.addFile(QStringLiteral("/notice/p%1.png").arg(i), TestPictures::png(Qt::gray, 8), "image/png");
        html += img(QStringLiteral("p%1.png").arg(i));
    }
    LoggedLines logged;
    WebView view(QRectF(0, 0, 320, 480));
    view.loadHTMLString(html);
    view.grab();
    ASSERT_TRUE(waitFor([&] { return view.picturesShown() == WebView::kMaxPictures; }));
    view.grab();
    EXPECT_EQ(server.receivedRequests().size(), WebView::kMaxPictures);
    EXPECT_EQ(logged.lines().size(), 1);
}

TEST_F(WebViewPictures, APictureHeldInMemoryOfAPageLeftInTheSameTurnIsNeverShown) {
    server.addFile("/notice/held.png", TestPictures::png(QColor(235, 97, 0), 30), "image/png");
    QObject context;
    bool held = false;
    RemoteImageLoader::sharedInstance().load(QUrl(address("held.png")), &context,
                                             [&](const QImage& image) { held = !image.isNull(); });
    ASSERT_TRUE(waitFor([&] { return held; }));

    WebView view(QRectF(0, 0, 320, 480));
    QSignalSpy shown(&view, &WebView::pictureShown);
    view.loadHTMLString("<p>甲公告</p>" + img("held.png"));
    view.grab(); // asks for the picture, which is handed over at once
    view.loadHTMLString("<p>乙公告</p>");
    bool turned = false;
    Dispatch::main([&] { turned = true; });
    ASSERT_TRUE(waitFor([&] { return turned; })); // what the first page's picture queued has run
    EXPECT_EQ(view.plainText(), "乙公告");
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(view.picturesShown(), 0);
}

// Qt opens at most this many connections to one server; a page's further pictures wait for them.
constexpr int kConnectionsPerServer = 6;

TEST(WebViewSlowPictures, APageThatGoesEndsItsDownloadsSoTheNextPagesPictureShows) {
    Clock::setTimersDriven(true); // the pictures' transfer time-out plays no part
    PictureServer pictures;
    pictures.pointAppHere();
    QString html = "<p>新车图集</p>";
    for (int i = 0; i < WebView::kMaxPictures; ++i) {
        const QString path = QStringLiteral("/slow/%1.png").arg(i);
        pictures.stall(path);
        html += "<img src=\"" + pictures.address(path) + "\">";
    }
    pictures.serve("/next.png", TestPictures::png(Qt::green, 20));
    auto page = std::make_unique<WebView>(QRectF(0, 0, 320, 480));
    page->loadHTMLString(html);
    page->grab();
    ASSERT_TRUE(waitFor([&] { return pictures.requestCount() == kConnectionsPerServer; }));
    ASSERT_EQ(pictures.stalledConnections(), kConnectionsPerServer);

    page.reset();
    EXPECT_TRUE(waitFor([&] { return pictures.stalledConnections() == 0; }))
        << "the server sees the stalled downloads' connections closed";
    WebView next(QRectF(0, 0, 320, 480));
    next.loadHTMLString("<p>下一条公告</p><img src=\"" + pictures.address("/next.png") + "\">");
    next.grab();
    EXPECT_TRUE(waitFor([&] { return next.picturesShown() == 1; }));
    EXPECT_EQ(pictures.requests("/next.png"), 1);
}

} // namespace
