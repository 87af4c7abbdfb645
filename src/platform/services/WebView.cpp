#include "platform/services/WebView.h"

#include <QDesktopServices>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// A document that loads no resource at all, wherever it points: a style sheet stays empty and
// an image is one transparent pixel. (Left without an image, Qt reads a local file itself.)
class ClosedDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl&) override {
        if (type != QTextDocument::ImageResource) {
            return QVariant();
        }
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
};

// The body's margin of a phone's web view.
constexpr double kBodyMargin = 8;

} // namespace

WebView::WebView(const QRectF& frame) : View(frame), browser_(new QTextBrowser(this)) {
    browser_->setDocument(new ClosedDocument(browser_));
    browser_->document()->setDocumentMargin(kBodyMargin);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(browser_, &QTextBrowser::anchorClicked, this, &WebView::linkPressed);
    setBackgroundColor(Qt::white);
}

void WebView::loadHTMLString(const QString& html) {
    browser_->setHtml(html);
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
