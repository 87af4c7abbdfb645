#include "platform/services/LocalNotificationBanner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kMargin = 8;
constexpr int kPadding = 12;
constexpr qreal kCornerRadius = 10;
constexpr int kVisibleMilliseconds = 5000;
const QColor kBackground(20, 20, 20, 215);

QFont bannerFont(int pointSize, QFont::Weight weight) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pointSize);
    font.setWeight(weight);
    return font;
}

QLabel* whiteLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

LocalNotificationBanner::LocalNotificationBanner(QWidget* host, const QString& body, const QString& action)
    : QWidget(host), body_(whiteLabel(body, bannerFont(14, QFont::Normal), this)),
      action_(whiteLabel(action, bannerFont(14, QFont::DemiBold), this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    body_->setWordWrap(true);
    action_->setVisible(!action.isEmpty());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kPadding);
    layout->addWidget(body_, 1);
    layout->addWidget(action_, 0, Qt::AlignVCenter);

    host->installEventFilter(this);
    placeInHost();
    raise();
    QTimer::singleShot(kVisibleMilliseconds, this, &LocalNotificationBanner::dismiss);
}

QString LocalNotificationBanner::body() const {
    return body_->text();
}

QString LocalNotificationBanner::action() const {
    return action_->text();
}

void LocalNotificationBanner::dismiss() {
    hide();
    deleteLater();
}

void LocalNotificationBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBackground);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

void LocalNotificationBanner::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) {
        Q_EMIT pressed();
    }
}

// Follows the host's width when it is resized.
bool LocalNotificationBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        placeInHost();
    }
    return false;
}

void LocalNotificationBanner::placeInHost() {
    const int width = parentWidget()->width() - 2 * kMargin;
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    setGeometry(kMargin, kMargin, width, height);
}
