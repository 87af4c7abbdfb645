/*
 * Puts progress HUDs and short messages straight onto a given view. Every show method gets its HUD
 * from makeHud; the loading ones show it at once and leave it up, while the timed ones pass it to
 * endAfter, which shows it, starts the timer and arranges the clean-up. Messages that must sit off
 * the view's centre go into a clear container made by addContainer, and the HUD centres itself in
 * that.
 */
#include "kit/widgets/ViewHud.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "kit/style/KQFlatSettings.h"

#include <QPointer>

ProgressHUD* ViewHud::makeHud(View* host, bool userInteractEnabled) {
    auto* hud = new ProgressHUD(host);
    hud->setUserInteractionEnabled(userInteractEnabled);
    host->addSubview(hud);
    return hud;
}

void ViewHud::endAfter(ProgressHUD* hud, double seconds, View* container, std::function<void()> completion) {
    hud->setRemoveFromSuperViewOnHide(true);
    QPointer<View> box(container);
    // The hud is also the connection's context, so if it is destroyed before it hides, the
    // completion does not run. The container is held by a QPointer because it may be deleted
    // together with its parent view while the timer runs.
    QObject::connect(hud, &ProgressHUD::wasHidden, hud, [box, completion = std::move(completion)] {
        if (box) {
            box->removeFromSuperview();
            box->deleteLater();
        }
        if (completion) completion();
    });
    hud->show(true);
    hud->hideAfterDelay(true, seconds);
}

View* ViewHud::addContainer(View* view, const QRectF& frame) {
    auto* container = new View(frame);
    container->setBackgroundColor(Qt::transparent);
    container->setUserInteractionEnabled(false);
    view->addSubview(container);
    return container;
}

ProgressHUD* ViewHud::showLoadingHudWithMessage(View* view, const QString& text, bool userInteractEnabled) {
    ProgressHUD* hud = makeHud(view, userInteractEnabled);
    hud->setLabelText(text);
    hud->show(true);
    return hud;
}

ProgressHUD* ViewHud::showProgressLoadingHudWithMessage(View* view, const QString& text, bool userInteractEnabled) {
    ProgressHUD* hud = makeHud(view, userInteractEnabled);
    hud->setMode(ProgressHUD::Mode::AnnularDeterminate);
    hud->setLabelText(text);
    hud->show(true);
    return hud;
}

void ViewHud::hideLoadingHud(View* view) {
    const QList<View*> subviews = view->subviews();
    // Runs from the last subview to the first, as later ones lie on top. It takes the first
    // ProgressHUD it meets, a timed message's included, and leaves the others; a HUD inside a
    // container is not a direct subview and is not found.
    for (auto it = subviews.crbegin(); it != subviews.crend(); ++it) {
        if (auto* hud = qobject_cast<ProgressHUD*>(*it)) {
            hud->hide(true);
            hud->removeFromSuperview();
            hud->deleteLater();
            return;
        }
    }
}

ProgressHUD* ViewHud::showMessage(View* view, const QString& text, double delay) {
    // A text of 17 code units stays in the label; one of exactly 18 already goes to the details.
    if (text.size() >= kShortMessageLength) {
        return showDetailMessage(view, text, delay);
    }
    ProgressHUD* hud = makeHud(view, false);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setLabelText(text);
    endAfter(hud, delay);
    return hud;
}

ProgressHUD* ViewHud::showDetailMessage(View* view, const QString& text, double delay) {
    ProgressHUD* hud = makeHud(view, false);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setDetailsLabelText(text);
    hud->setDetailsLabelFont(KQFlatSettings::hudDetailFont());
    endAfter(hud, delay);
    return hud;
}

ProgressHUD* ViewHud::showMessage(View* view, const QString& text, double y, double delay) {
    if (text.size() >= kShortMessageLength) {
        return showDetailMessage(view, text, y, delay);
    }
    // The extra height moves the centre by half of y: in a view 600 high with y = 100 the
    // container is 700 high and its centre lies at 350 instead of 300. A negative y moves it up.
    View* container = addContainer(view, QRectF(0, 0, view->bounds().width(), view->bounds().height() + y));
    ProgressHUD* hud = makeHud(container, false);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setLabelText(text);
    endAfter(hud, delay, container);
    return hud;
}

ProgressHUD* ViewHud::showDetailMessage(View* view, const QString& text, double y, double delay) {
    View* container = addContainer(view, QRectF(0, 0, view->bounds().width(), view->bounds().height() + y));
    ProgressHUD* hud = makeHud(container, false);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setDetailsLabelText(text);
    hud->setDetailsLabelFont(KQFlatSettings::hudDetailFont());
    endAfter(hud, delay, container);
    return hud;
}

ProgressHUD* ViewHud::showDownMessage(View* view, const QString& text, double delay) {
    // The band is 60 high and ends 70 above the view's bottom edge: in a view 600 high it runs
    // from 470 to 530.
    View* container = addContainer(view, QRectF(0, view->bounds().height() - 130, view->bounds().width(), 60));
    ProgressHUD* hud = makeHud(container, false);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setLabelText(text);
    endAfter(hud, delay, container);
    return hud;
}

ProgressHUD* ViewHud::showMessage(View* view, const QString& text, double delayMs, std::function<void()> completion) {
    ProgressHUD* hud = makeHud(view, true);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setLabelText(text);
    // endAfter counts in seconds, so 1500 becomes 1.5. Unlike the other showMessage overloads,
    // this one keeps a text of whatever length in the label.
    endAfter(hud, delayMs / 1000, nullptr, std::move(completion));
    return hud;
}

ProgressHUD* ViewHud::showOrientationHudWithDelay(View* view, double delay) {
    ProgressHUD* hud = makeHud(view, false);
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->setCustomView(new ImageView(Image::named(QStringLiteral("hengping"))));
    hud->setLabelText(QStringLiteral("支持横屏对比噢！"));
    endAfter(hud, delay);
    return hud;
}
