#include "platform/services/WebView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/RefusalLog.h"
#include "platform/services/HtmlBounds.h"
#include "platform/services/HtmlPlainText.h"
#include "platform/services/RemoteImageLoader.h"

#include <QDesktopServices>
#include <QImage>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>

Q_LOGGING_CATEGORY(lcWebView, "zelvaro.webview")

namespace {

// A document that reads no resource itself, wherever it points: a style sheet stays empty and
// an image is one transparent pixel until its owner hands the picture over. (Left without an
// image, Qt reads a local file itself.)
class PictureDocument : public QTextDocument {
public:
    using Asked = std::function<void(const QUrl& url)>;

    PictureDocument(QObject* parent, Asked asked) : QTextDocument(parent), asked_(std::move(asked)) {}

protected:
    QVariant loadResource(int type, const QUrl& url) override {
        if (type != QTextDocument::ImageResource) {
            return QVariant();
        }
        asked_(url);
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }

private:
    Asked asked_;
};

// The body's margin of a phone's web view.
constexpr double kBodyMargin = 8;

} // namespace

WebView::WebView(const QRectF& frame) : View(frame), browser_(new QTextBrowser(this)) {
    browser_->setDocument(new PictureDocument(browser_, [this](const QUrl& url) { pictureAsked(url); }));
    browser_->document()->setDocumentMargin(kBodyMargin);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(browser_, &QTextBrowser::anchorClicked, this, &WebView::linkPressed);
    setBackgroundColor(Qt::white);
}

WebView::~WebView() {
    // Left running, a gone page's downloads would hold its server's few connections, and the
    // next page's pictures from that server would wait behind them.
    cancelPictures();
}

void WebView::loadHTMLString(const QString& html) {
    const quint64 load = ++loads_;
    loading_ = true;
    forgetPictures();
    if (html.size() <= HtmlBounds::kMaxLength) {
        // Measuring a body this short, or reading its text, takes well under a millisecond.
        show(load, pageFor(html));
        return;
    }
    browser_->clear();
    auto shown = guarded(this, [this, load](const Page& page) { show(load, page); });
    Dispatch::background([html, shown]() mutable {
        Dispatch::main([shown, page = pageFor(html)]() mutable { shown(page); });
    });
}

WebView::Page WebView::pageFor(const QString& html) {
    const HtmlBounds::Verdict verdict = HtmlBounds::measure(html);
    if (verdict == HtmlBounds::Verdict::Within) {
        return {true, html};
    }
    QString text = HtmlPlainText::from(html);
    const bool cut = text.size() > kMaxPlainLength;
    if (cut) {
        text.truncate(kMaxPlainLength);
        text += QChar(0x2026);
    }
    RefusalLog::write(
        lcWebView(), QStringLiteral("web view"),
        QStringLiteral("a page of %1 characters is shown as plain text%2: %3")
            .arg(html.size())
            .arg(cut ? QStringLiteral(", cut to %1 characters").arg(kMaxPlainLength) : QString())
            .arg(HtmlBounds::reason(verdict)));
    return {false, text};
}

void WebView::show(quint64 load, const Page& page) {
    if (load != loads_) {
        return;
    }
    if (page.markup) {
        markup_ = page.text;
        browser_->setHtml(page.text);
    } else {
        browser_->setPlainText(page.text);
    }
    showsMarkup_ = page.markup;
    loading_ = false;
    Q_EMIT didFinishLoad();
}

void WebView::pictureAsked(const QUrl& url) {
    const QString key = url.toString(QUrl::FullyEncoded);
    if (pictures_.contains(key) || !opensOutside(url)) {
        return;
    }
    if (pictures_.size() >= kMaxPictures) {
        if (!picturesRefused_) {
            picturesRefused_ = true;
            RefusalLog::write(
                lcWebView(), QStringLiteral("web view"),
                QStringLiteral("a page asks for more than %1 pictures; the rest are not fetched")
                    .arg(kMaxPictures));
        }
        return;
    }
    // Asked while the document lays out, and a picture held in memory comes at once: it is
    // handed to the document afterwards, never in the middle of its layout.
    const quint64 load = loads_;
    pictures_.insert(
        key, RemoteImageLoader::sharedInstance().load(url, this, [this, url, load](const QImage& image) {
            Dispatch::main(this, [this, url, load, image] { pictureArrived(load, url, image); });
        }));
}

void WebView::pictureArrived(quint64 load, const QUrl& url, const QImage& image) {
    if (load != loads_ || image.isNull()) {
        return;
    }
    // Wider than the text, a picture would be cut at the right edge: it is shown at the text's width.
    const int width = int(browser_->viewport()->width() - 2 * kBodyMargin);
    const QImage shown =
        width > 0 && image.width() > width ? image.scaledToWidth(width, Qt::SmoothTransformation) : image;
    // Laid out again from its markup, the page makes room for the picture where it stands;
    // the pictures already handed over are kept, and the reader stays where they were.
    browser_->document()->addResource(QTextDocument::ImageResource, url, shown);
    QScrollBar* scroll = browser_->verticalScrollBar();
    const int readTo = scroll->value();
    browser_->setHtml(markup_);
    scroll->setValue(readTo);
    ++picturesShown_;
    Q_EMIT pictureShown(url);
}

void WebView::forgetPictures() {
    cancelPictures();
    // Pictures handed to the document outlive a new body unless the document is cleared.
    browser_->document()->clear();
    picturesRefused_ = false;
    picturesShown_ = 0;
}

void WebView::cancelPictures() {
    for (RemoteImageDownload& download : pictures_) {
        download.cancel();
    }
    pictures_.clear();
}

QString WebView::plainText() const {
    return browser_->toPlainText();
}

bool WebView::opensOutside(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void WebView::linkPressed(const QUrl& url) {
    if (!opensOutside(url)) {
        return;
    }
    if (opener_) {
        opener_(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

void WebView::layoutSubviews() {
    browser_->setGeometry(bounds().toRect());
}
