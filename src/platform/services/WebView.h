#pragma once

#include "platform/services/RemoteImageDownload.h"
#include "platform/ui/View.h"

#include <QHash>
#include <QUrl>

#include <functional>

class QTextBrowser;

// Shows an HTML document given as text, as a phone's web view would show a page loaded from a
// string without a base address. Nothing runs: scripts are not executed and no style sheet
// is loaded. Pictures come only from http and https addresses, through the app's picture
// loader (its size bounds hold), at most kMaxPictures a page, never from files; one wider
// than the text is shown at the text's width. A pressed link leaves the app only when it is
// http or https.
//
// The page comes from a server, so no body may stall the app: one beyond the rich-text view's
// bounds (HtmlBounds) shows as its plain text, which for a long body is read on the background
// pool and shown when ready; the view is empty meanwhile. Each such body is logged with why.
class WebView : public View {
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl& url)>;

    // The longest plain text shown; the rest is cut off behind an ellipsis. Laid out as one
    // paragraph, 64,000 characters took most of a second on a loaded machine; no notice comes
    // near half of that.
    static constexpr qsizetype kMaxPlainLength = 32 * 1024;
    // The most pictures fetched for one page: a notice has a handful, and a body listing
    // thousands must not send thousands of requests.
    static constexpr int kMaxPictures = 20;

    explicit WebView(const QRectF& frame = QRectF());
    ~WebView() override;

    // Shows `html`, at once when it is within the bounds or short; a later load replaces an
    // earlier one still being read.
    void loadHTMLString(const QString& html);
    bool isLoading() const { return loading_; }
    // Whether the page shown is the body's markup rather than its plain text.
    bool showsMarkup() const { return showsMarkup_; }
    // The document's text as the reader sees it.
    QString plainText() const;
    QTextBrowser* browser() const { return browser_; }
    // How many of the page's pictures have arrived and are shown.
    int picturesShown() const { return picturesShown_; }

    // Where links go; the system's browser unless set (tests record them).
    void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }
    static bool opensOutside(const QUrl& url);

Q_SIGNALS:
    // The last body given is shown.
    void didFinishLoad();
    // One of its pictures has arrived and is laid out.
    void pictureShown(const QUrl& url);

protected:
    void layoutSubviews() override;

private:
    struct Page {
        bool markup = false;
        QString text;
    };
    static Page pageFor(const QString& html);
    void show(quint64 load, const Page& page);
    void linkPressed(const QUrl& url);
    void pictureAsked(const QUrl& url);
    void pictureArrived(quint64 load, const QUrl& url, const QImage& image);
    void forgetPictures();
    void cancelPictures();

    QTextBrowser* browser_;
    LinkOpener opener_;
    quint64 loads_ = 0;
    bool loading_ = false;
    bool showsMarkup_ = false;
    QString markup_;
    QHash<QString, RemoteImageDownload> pictures_;
    bool picturesRefused_ = false;
    int picturesShown_ = 0;
};
