#include "session/ForceUpdateController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "kit/style/KQFlatSettings.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

constexpr double kCardWidth = 240;
constexpr double kTextWidth = 200;

double wrappedTextHeight(const QString& text, const QFont& font) {
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, kTextWidth, 1000),
                                                          Qt::TextWordWrap | Qt::AlignLeft, text);
    return std::min(1000.0, std::ceil(bounds.height()));
}

} // namespace

ForceUpdateController::ForceUpdateController(const QString& info, ForceUpdateControllerDelegate* delegate,
                                             QObject* parent)
    : ViewController(parent), info_(info) {
    setDelegate(delegate);
}

void ForceUpdateController::loadView() {
    auto* root = new View;
    root->setVisible(false);
    root->setBackgroundColor(KQFlatSettings::updateBackdrop());
    setView(root);

    backView_ = new Button;
    root->addSubview(backView_);

    title_ = new Label(QRectF(20, 15, 200, 20));
    title_->setFont(KQFlatSettings::updateTitleFont());
    title_->setTextAlignment(Qt::AlignCenter);
    title_->setText(QStringLiteral("更新提示"));
    backView_->addSubview(title_);

    infoLabel_ = new Label;
    infoLabel_->setFont(KQFlatSettings::updateMessageFont());
    infoLabel_->setNumberOfLines(100);
    infoLabel_->setText(info_);
    const double h = wrappedTextHeight(info_, infoLabel_->font());
    infoLabel_->setFrame(QRectF(20, 48, kTextWidth, h));
    backView_->addSubview(infoLabel_);

    auto* separator = new View(QRectF(0, 48 + h + 28, kCardWidth, 41));
    separator->setBackgroundColor(KQFlatSettings::updateCardLine());
    backView_->addSubview(separator);

    button1_ = new Button(Button::Type::System, QRectF(0, 48 + h + 29, kCardWidth, 40));
    button1_->setBackgroundColor(Qt::white);
    button1_->setTitle(QStringLiteral("更新"));
    button1_->setTitleColor(KQFlatSettings::updateButtonTitle());
    button1_->setBorderColor(KQFlatSettings::updateButtonBorder());
    button1_->setClipsToBounds(true);
    backView_->addSubview(button1_);
    connect(button1_, &Control::touchUpInside, this, [this] {
        if (auto* pressed = delegate()) pressed->pressUpdate(this);
    });

    Window* window = Window::keyWindow();
    const QRectF area = window ? window->bounds() : QRectF(0, 0, 320, 568);
    root->setFrame(area);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(KQFlatSettings::updateMask());
    backView_->setFrame(QRectF((area.width() - kCardWidth) / 2, (area.height() - (h + 120)) / 2 - 10, kCardWidth,
                               h + 120));
    backView_->setBackgroundColor(Qt::white);
    backView_->setBorderWidth(0.5);
    backView_->setBorderColor(KQFlatSettings::updateCardLine());
    backView_->setCornerRadius(6);
    backView_->setClipsToBounds(true);
    if (window) {
        // The forced update stands whoever is signed in.
        window->addLastingOverlay(root);
    }
    root->setVisible(true);
}

void ForceUpdateController::show() {
    view()->setAlpha(0);
    // The view goes with the window it lies in; a fade due after that makes no new one.
    Dispatch::after(0.1, this, [this] {
        if (isViewLoaded()) Animator::animate(0.2, [this] { view()->setAlpha(1); });
    });
}

void ForceUpdateController::hide() {
    Animator::animate(0.2, [this] { view()->setAlpha(0); }, [this](bool) {
        view()->removeFromSuperview();
        view()->deleteLater();
    });
}
