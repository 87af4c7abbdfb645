#include "platform/services/SmsComposer.h"

#include "platform/services/Dialler.h"
#include "platform/services/SchemeHandlers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TextView.h"

#include <QUrl>

namespace {

constexpr double kBarTop = 20;
constexpr double kBarHeight = 44;
constexpr double kRowHeight = 44;
constexpr double kMargin = 10;
constexpr double kButtonWidth = 60;
constexpr double kBodyHeight = 200;

QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

Button* barButton(const QString& title, View* parent) {
    auto* button = new Button;
    button->setTitle(title);
    button->setTitleColor(SystemColor::systemBlue());
    button->titleLabel()->setFont(Font::systemFontOfSize(Font::StandardSize));
    parent->addSubview(button);
    return button;
}

} // namespace

SmsComposer::SmsComposer(const QStringList& recipients, const QString& body)
    : OverlayView(Qt::transparent), recipients_(recipients), sheet_(new View), titleLabel_(new Label),
      toLabel_(new Label), bodyView_(new TextView) {
    sheet_->setBackgroundColor(Qt::white);
    addSubview(sheet_);
    bar_ = new View;
    bar_->setBackgroundColor(SystemColor::barBackground());
    sheet_->addSubview(bar_);
    titleLabel_->setText(QStringLiteral("新信息"));
    titleLabel_->setFont(Font::boldSystemFontOfSize(Font::StandardSize));
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    sheet_->addSubview(titleLabel_);
    cancelButton_ = barButton(QStringLiteral("取消"), sheet_);
    sendButton_ = barButton(QStringLiteral("发送"), sheet_);
    toLabel_->setText(QStringLiteral("收件人：") + recipients.join(QStringLiteral("、")));
    toLabel_->setFont(Font::systemFontOfSize(Font::SmallSize + 2));
    sheet_->addSubview(toLabel_);
    bodyView_->setFont(Font::systemFontOfSize(Font::SmallSize + 2));
    bodyView_->setText(body);
    bodyView_->setBorderWidth(1);
    bodyView_->setBorderColor(SystemColor::hairline());
    bodyView_->setCornerRadius(5);
    sheet_->addSubview(bodyView_);
    connect(cancelButton_, &Control::touchUpInside, this, [this] { cancel(); });
    connect(sendButton_, &Control::touchUpInside, this, [this] { send(); });
}

bool SmsComposer::canSendText() {
    return SchemeHandlers::has(QStringLiteral("sms"));
}

QString SmsComposer::smsUrl(const QStringList& recipients, const QString& body) {
    QStringList phones;
    for (const QString& phone : recipients) {
        phones.append(encoded(phone));
    }
    QString url = QStringLiteral("sms:") + phones.join(',');
    if (!body.isEmpty()) {
        url += QStringLiteral("?body=") + encoded(body);
    }
    return url;
}

QString SmsComposer::body() const {
    return bodyView_->text();
}

void SmsComposer::cancel() {
    finish(Cancelled);
}

void SmsComposer::send() {
    if (finished_) {
        return;
    }
    finish(Dialler::open(smsUrl(recipients_, body())) ? Sent : Failed);
}

void SmsComposer::finish(Result result) {
    if (finished_) {
        return;
    }
    finished_ = true;
    Q_EMIT didFinishWithResult(result);
}

void SmsComposer::layoutSubviews() {
    OverlayView::layoutSubviews();
    const double width = bounds().width();
    QRectF resting = bounds();
    resting.moveTop(sheet_->frame().top());
    sheet_->setFrame(resting);
    bar_->setFrame(QRectF(0, 0, width, kBarTop + kBarHeight));
    titleLabel_->setFrame(QRectF(kButtonWidth, kBarTop, width - 2 * kButtonWidth, kBarHeight));
    cancelButton_->setFrame(QRectF(0, kBarTop, kButtonWidth, kBarHeight));
    sendButton_->setFrame(QRectF(width - kButtonWidth, kBarTop, kButtonWidth, kBarHeight));
    const double rowTop = kBarTop + kBarHeight;
    toLabel_->setFrame(QRectF(kMargin, rowTop, width - 2 * kMargin, kRowHeight));
    bodyView_->setFrame(QRectF(kMargin, rowTop + kRowHeight + kMargin, width - 2 * kMargin, kBodyHeight));
}

void SmsComposer::animateIn() {
    sheet_->setFrame(bounds());
}

void SmsComposer::animateOut() {
    sheet_->setFrame(bounds().translated(0, bounds().height()));
}
