#include "detail/TemplateForSendingMessageView.h"

#include "detail/CustomerDetailOpeners.h"
#include "detail/FileOperation.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageBlur.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "kit/style/KQFlatSettings.h"
#include "util/ReportManager.h"

#include <QPixmap>

namespace {

constexpr double kCornerRadius = 5;
constexpr double kListTop = 60;
constexpr double kListBottomRoom = 125;
constexpr double kCaptionHeight = 15;
constexpr double kCaptionGap = 5;
constexpr double kButtonTop = 25;
constexpr double kTemplatePadding = 10;
constexpr double kMeasureHeight = 1000;

QSizeF panelSize() {
    const double width = Screen::width();
    return QSizeF(width * 13 / 16, (width - 20) * 1.5);
}

Label* emptyText(const QString& text, const QRectF& frame, View* parent) {
    auto* label = new Label(frame);
    label->setText(text);
    label->setFont(KQFlatSettings::templateEmptyFont());
    label->setTextColor(KQFlatSettings::templateEmptyText());
    label->setNumberOfLines(0);
    parent->addSubview(label);
    return label;
}

} // namespace

TemplateForSendingMessageView::TemplateForSendingMessageView(const QVariantList& templates, const QImage& screen)
    : templateArray_(templates), contentView_(new View) {
    const QImage blurred =
        ImageBlur::applyBlur(screen, kBlurRadius, KQFlatSettings::templateBlurTint(), kBlurSaturation);
    setImage(Image(QPixmap::fromImage(blurred)));
    const QSizeF size = blurred.isNull() ? QSizeF(Screen::width(), Screen::height())
                                         : QSizeF(blurred.deviceIndependentSize());
    setFrame(QRectF(QPointF(0, 0), size));
    setUserInteractionEnabled(true);
    auto* tap = new TapGestureRecognizer;
    connect(tap, &GestureRecognizer::action, this, [this] { dismissAnimation(); });
    addGestureRecognizer(tap);
    const QSizeF panel = panelSize();
    contentView_->setFrame(QRectF((Screen::width() - panel.width()) / 2, (Screen::height() - panel.height()) / 2,
                                  panel.width(), panel.height()));
    contentView_->setBackgroundColor(KQFlatSettings::templatePanel());
    contentView_->setCornerRadius(kCornerRadius);
    if (templateArray_.isEmpty()) {
        drawEmptySubview();
    } else {
        drawSubView();
    }
    addSubview(contentView_);
}

Button* TemplateForSendingMessageView::orangeButton(const QString& title, const QRectF& frame,
                                                     std::function<void()> tapped) {
    auto* button = new Button(frame);
    button->setTitle(title);
    button->setTitleColor(KQFlatSettings::templateOrangeTitle());
    button->titleLabel()->setFont(KQFlatSettings::templateOrangeFont());
    button->setBackgroundColor(KQFlatSettings::templateOrangeButton());
    button->setCornerRadius(kCornerRadius);
    button->setClipsToBounds(true);
    connect(button, &Control::touchUpInside, this, std::move(tapped));
    contentView_->addSubview(button);
    return button;
}

void TemplateForSendingMessageView::drawSubView() {
    const QSizeF panel = contentView_->frame().size();
    const double width = panel.width() - 2 * kMargin;
    orangeButton(QStringLiteral("自写短信"), QRectF(kMargin, kMargin, width, kButtonHeight), [this] { btnClicked(); });
    listView_ = new ScrollView(QRectF(0, kListTop, panel.width(), panel.height() - kListBottomRoom));
    listView_->setAlwaysBounceVertical(true);
    contentView_->addSubview(listView_);
    double y = 0;
    for (int position = 0; position < templateArray_.size(); ++position) {
        const QVariantMap entry = templateArray_.at(position).toMap();
        const QString content = entry.value(QStringLiteral("content")).toString();
        const qint64 templateId = FileOperation::idOf(entry);
        auto* caption = new Label(QRectF(kMargin, y + kCaptionGap, width, kCaptionHeight));
        caption->setText(QStringLiteral("模板%1").arg(position + 1));
        caption->setFont(KQFlatSettings::templateCaptionFont());
        caption->setTextColor(KQFlatSettings::templateCaption());
        listView_->addSubview(caption);
        // A button's title keeps to one line: the text is a wrapped label inside the button,
        // inset by half the padding on every side.
        auto* text = new Label;
        text->setFont(KQFlatSettings::templateButtonFont());
        text->setTextColor(KQFlatSettings::templateCaption());
        text->setNumberOfLines(0);
        text->setText(content);
        const double inset = kTemplatePadding / 2;
        const double height = text->sizeThatFits(QSizeF(width - 2 * inset, kMeasureHeight)).height();
        auto* button = new Button(QRectF(kMargin, y + kButtonTop, width, height + kTemplatePadding));
        text->setFrame(QRectF(inset, inset, width - 2 * inset, height));
        text->setUserInteractionEnabled(false);
        button->addSubview(text);
        button->setBackgroundColor(KQFlatSettings::templateButtonBackground());
        button->setBorderWidth(1);
        button->setBorderColor(KQFlatSettings::templateButtonBorder());
        button->setCornerRadius(kCornerRadius);
        button->setClipsToBounds(true);
        connect(button, &Control::touchUpInside, this,
                [this, templateId, content] { contentButtonClick(templateId, content); });
        listView_->addSubview(button);
        templateButtons_.append(button);
        y += kButtonTop + height + kTemplatePadding;
    }
    listView_->setContentSize(QSizeF(panel.width(), y));
    orangeButton(QStringLiteral("下次再用"), QRectF(kMargin, panel.height() - 50, width, kButtonHeight),
                 [this] { dismissAnimation(); });
}

void TemplateForSendingMessageView::drawEmptySubview() {
    const QSizeF panel = contentView_->frame().size();
    orangeButton(QStringLiteral("自写短信"), QRectF(kMargin, kMargin, panel.width() - 2 * kMargin, kButtonHeight),
                 [this] { btnClicked(); });
    emptyText(QStringLiteral("设置短信模板，可以方便您快速有效的与客户沟通，免去多次输入重复信息的麻烦。"),
              QRectF(35, 60, panel.width() - 70, 80), contentView_);
    emptyText(QStringLiteral("您可以通过“我”-“短信模板”来进行模板的管理。"), QRectF(35, 120, panel.width() - 70, 100),
              contentView_);
    const double half = panel.width() / 2;
    orangeButton(QStringLiteral("下次再用"), QRectF(kMargin, panel.height() - 50, half - 20, kButtonHeight),
                 [this] { dismissAnimation(); });
    orangeButton(QStringLiteral("现在创建"), QRectF(half + kMargin, panel.height() - 50, half - 20, kButtonHeight),
                 [this] { jumpToAddTemplateView(); });
}

void TemplateForSendingMessageView::showAnimation() {
    if (contentView_->superview() != this) {
        addSubview(contentView_);
    }
}

void TemplateForSendingMessageView::dismissAnimation() {
    if (dismissed_) {
        return;
    }
    dismissed_ = true;
    removeFromSuperview();
    deleteLater();
    ReportManager::r_Click_CustomerDetailPage_SMS2();
}

void TemplateForSendingMessageView::contentButtonClick(qint64 templateId, const QString& content) {
    if (delegate_) {
        delegate_->TemplateCallBackWithID(templateId, content);
    }
    dismissAnimation();
}

void TemplateForSendingMessageView::btnClicked() {
    if (delegate_) {
        delegate_->CancelBtnClicked();
    }
    dismissAnimation();
}

void TemplateForSendingMessageView::jumpToAddTemplateView() {
    NavigationController* stack = navi_;
    if (!isFromSearch_) {
        // The main window's root is the main stack, over the tabs.
        Window* window = Window::mainWindow();
        stack = window ? qobject_cast<NavigationController*>(window->rootViewController()) : nullptr;
    }
    if (stack) {
        stack->pushViewController(CustomerDetailOpeners::templateEditor(), true);
    }
    dismissAnimation();
}
