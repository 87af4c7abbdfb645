#pragma once

#include "platform/ui/View.h"

#include <QUrl>

#include <functional>

class QTextBrowser;

// Shows an HTML document given as text, as a phone's web view would show a page loaded from a
// string without a base address. Nothing runs and nothing is fetched: scripts are not
// executed and no image or style sheet is loaded, from the network or from files. A pressed
// link leaves the app only when it is http or https.
class WebView : public View {
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl& url)>;

    explicit WebView(const QRectF& frame = QRectF());

    void loadHTMLString(const QString& html);
    // The document's text as the reader sees it.
    QString plainText() const;
    QTextBrowser* browser() const { return browser_; }

    // Where links go; the system's browser unless set (tests record them).
    void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }
    static bool opensOutside(const QUrl& url);

protected:
    void layoutSubviews() override;

private:
    void linkPressed(const QUrl& url);

    QTextBrowser* browser_;
    LinkOpener opener_;
};
