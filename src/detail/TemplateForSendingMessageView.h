#pragma once

#include "detail/TemplateForSendingMessageViewDelegate.h"
#include "platform/ui/ImageView.h"

#include <QPointer>
#include <QVariantList>

#include <functional>

class Button;
class NavigationController;
class ScrollView;

// The SMS template picker laid over the whole detail page: a blurred picture of the page with a
// white panel offering each of the salesperson's templates, "自写短信" and "下次再用"; without
// templates, a short explanation and "现在创建", which opens the template editor. It only
// chooses: the delegate opens the composer. Every way of closing it (a template, "自写短信",
// "下次再用", "现在创建", a tap outside the buttons) records "Click_CustomerDetailPage_SMS2"
// once, and the picker deletes itself.
class TemplateForSendingMessageView : public ImageView {
    Q_OBJECT
public:
    static constexpr double kBlurRadius = 3;
    static constexpr double kBlurSaturation = 1;
    static constexpr double kButtonHeight = 40;
    static constexpr double kMargin = 10;

    // `templates` as FileOperation lists them; `screen` the picture of what the picker covers.
    TemplateForSendingMessageView(const QVariantList& templates, const QImage& screen);

    void setDelegate(TemplateForSendingMessageViewDelegate* delegate) { delegate_ = delegate; }
    // The stack the template editor is pushed on when the page runs in the search overlay;
    // otherwise the main stack is used.
    void setNavi(NavigationController* navi) { navi_ = navi; }
    NavigationController* navi() const { return navi_; }
    void setIsFromSearch(bool fromSearch) { isFromSearch_ = fromSearch; }

    const QVariantList& templateArray() const { return templateArray_; }
    View* contentView() const { return contentView_; }
    ScrollView* listView() const { return listView_; }
    QList<Button*> templateButtons() const { return templateButtons_; }

    void showAnimation();
    void dismissAnimation();

private:
    void drawSubView();
    void drawEmptySubview();
    Button* orangeButton(const QString& title, const QRectF& frame, std::function<void()> tapped);
    void contentButtonClick(qint64 templateId, const QString& content);
    void btnClicked();
    void jumpToAddTemplateView();

    QVariantList templateArray_;
    View* contentView_;
    ScrollView* listView_ = nullptr;
    QList<Button*> templateButtons_;
    TemplateForSendingMessageViewDelegate* delegate_ = nullptr;
    QPointer<NavigationController> navi_;
    bool isFromSearch_ = false;
    bool dismissed_ = false;
};
