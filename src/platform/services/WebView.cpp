#include "platform/services/WebView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/RefusalLog.h"
#include "platform/services/HtmlBounds.h"
#include "platform/services/HtmlPlainText.h"

#include <QDesktopServices>
#include <QImage>
#include <QLoggingCategory>
#include <QTextBrowser>
#include <QTextDocument>

Q_LOGGING_CATEGORY(lcWebView, "zelvaro.webview")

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
    const quint64 load = ++loads_;
    loading_ = true;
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
        browser_->setHtml(page.text);
    } else {
        browser_->setPlainText(page.text);
    }
    showsMarkup_ = page.markup;
    loading_ = false;
    Q_EMIT didFinishLoad();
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
