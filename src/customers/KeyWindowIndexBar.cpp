/*
 * Keeps a table index bar on the key window in step with the list of the screen that made it.
 * Placing the bar converts the list's bounds to window coordinates, and a touched title travels
 * back from the bar as a section number, which becomes a scroll offset and a bubble on the
 * screen's view. The bar and the bubble are held by QPointer, so each reads null once it is
 * destroyed elsewhere, and the methods test for that before using the bar.
 */
#include "customers/KeyWindowIndexBar.h"

#include "kit/base/TableControllerEx.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

KeyWindowIndexBar::KeyWindowIndexBar(TableControllerEx* screen, const Look& look)
    : QObject(screen), screen_(screen), look_(look), bar_(new TableIndexBar) {
    bar_->setBackgroundColor(Qt::transparent);
    bar_->setTextColor(look_.text);
    connect(bar_, &TableIndexBar::titleTouched, this,
            [this](int index, const QString& title) { titleTouched(index, title); });
    connect(bar_, &TableIndexBar::touchesDidEnd, this, [this] { fadeBubble(); });
}

KeyWindowIndexBar::~KeyWindowIndexBar() {
    // The bar is created without a parent, so it is deleted here; if it is already gone, the
    // pointer is null and the delete does nothing.
    delete bar_;
}

void KeyWindowIndexBar::setTitles(const QStringList& titles) {
    if (bar_) {
        bar_->setTitles(titles);
    }
}

void KeyWindowIndexBar::placeOnKeyWindow() {
    Window* window = Window::keyWindow();
    if (!bar_ || !window) {
        return;
    }
    TableView* list = screen_->tableView();
    const QRectF table = list->convertRect(list->bounds(), window);
    // Before the screen is on the window, its list will end at the window's bottom.
    const double top =
        screen_->view()->window() == window ? table.top() : window->bounds().height() - table.height();
    bar_->setFrame(
        QRectF(window->bounds().width() - TableIndexBar::Width, top, TableIndexBar::Width, table.height()));
    if (bar_->superview() != window) {
        window->addSubview(bar_);
    }
    // Runs on each call, also when the bar was already on the window, to bring it above views
    // added since.
    bar_->raise();
}

void KeyWindowIndexBar::takeOffWindow() {
    if (bar_) {
        bar_->removeFromSuperview();
    }
}

void KeyWindowIndexBar::titleTouched(int section, const QString& title) {
    // The section's header at the top, its first row right under it.
    TableView* table = screen_->tableView();
    // A section near the end cannot reach the top: with a largest offset of 900, a header at 1200
    // scrolls to 900. The lower bound is applied last, so it wins if the two bounds cross.
    const double top = std::min(table->rectForSection(section).y(), table->maximumContentOffset().y());
    table->setContentOffset(
        QPointF(table->contentOffset().x(), std::max(top, table->minimumContentOffset().y())));
    // Replaces the bubble of the previous title when a finger slides along the bar. A bubble that
    // is already fading has left bubble_ and is not touched.
    delete bubble_;
    const double side = kBubbleSide;
    bubble_ = new Label(QRectF((Screen::width() - side) / 2, (Screen::height() - side) / 2 - 40, side, side));
    bubble_->setText(title);
    bubble_->setTextAlignment(Qt::AlignCenter);
    bubble_->setFont(look_.bubbleFont);
    bubble_->setTextColor(look_.bubbleText);
    bubble_->setBackgroundColor(look_.bubbleBackground);
    // A circle; the letter never reaches its edge, so nothing needs clipping.
    bubble_->setCornerRadius(side / 2);
    screen_->view()->addSubview(bubble_);
}

void KeyWindowIndexBar::fadeBubble() {
    const QPointer<Label> label = bubble_;
    // Cleared before the fade starts, so a new touch makes its own bubble while this one finishes.
    // The QPointer copy lets the completion notice a label that died with its view.
    bubble_.clear();
    if (!label) {
        return;
    }
    Animator::animate(
        kBubbleFadeSeconds, [label] { label->setAlpha(0); },
        [label](bool) {
            if (label) {
                label->removeFromSuperview();
                label->deleteLater();
            }
        });
}
