#include "platform/services/WebView.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

TEST(WebViewTest, ShowsTheDocumentsTextButRunsNoScript) {
    WebView view(QRectF(0, 0, 300, 400));
    view.loadHTMLString(
        "<html><head><title>公告</title><script>document.title = '已改';</script></head>"
        "<body><p>星驰新车到店</p><script>alert('x')</script><noscript></noscript></body></html>");
    EXPECT_EQ(view.plainText(), "星驰新车到店");
    EXPECT_EQ(view.browser()->documentTitle(), "公告");
}

TEST(WebViewTest, LoadsNoImageNeitherFromAFileNorFromTheNetwork) {
    QTemporaryDir folder;
    const QString picture = folder.filePath("logo.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    WebView view(QRectF(0, 0, 300, 400));
    const QString local = QUrl::fromLocalFile(picture).toString();
    view.loadHTMLString("<p>图</p><img src=\"" + local +
                        "\"><img src=\"http://127.0.0.1:9/remote.png\">"
                        "<img src=\"" +
                        picture + "\">");
    view.browser()->document()->adjustSize();
    QTextDocument* document = view.browser()->document();
    view.grab(); // painting reaches for the images too
    for (const QString& source : {local, QStringLiteral("http://127.0.0.1:9/remote.png"), picture}) {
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

} // namespace
