/*
 * Shows and hides placeholders over a view without keeping any state between calls. The public
 * show methods build a KQPromptView from a text or a type number and hand it to the private show,
 * which first removes the placeholder already there; the tag is the only way back to it.
 */
#include "kit/widgets/PromptView.h"

KQPromptView* PromptView::show(View* view, KQPromptView* prompt) {
    // Must come before the new one is added, or two subviews would carry the same tag and the
    // lookup could pick either.
    p_removeOtherPromp(view);
    prompt->setTag(kTag);
    view->addSubview(prompt);
    return prompt;
}

KQPromptView* PromptView::showType(View* view, int type, KQPromptView::Handler handler) {
    return show(view, new KQPromptView(view, type, std::move(handler)));
}

KQPromptView* PromptView::showPromptWithText(View* view, const QString& text, KQPromptView::Handler handler) {
    return show(view, new KQPromptView(view, Image::named(QStringLiteral("nodata")), text, std::move(handler)));
}

KQPromptView* PromptView::showEmptyPromptWithHandler(View* view, KQPromptView::Handler handler) {
    return showType(view, 0, std::move(handler));
}

KQPromptView* PromptView::showNetPromptWithHandler(View* view, KQPromptView::Handler handler) {
    return showType(view, 1, std::move(handler));
}

KQPromptView* PromptView::showPendingMessagePromptWithHandler(View* view, KQPromptView::Handler handler) {
    return showType(view, 2, std::move(handler));
}

KQPromptView* PromptView::showCustomerBookPromptWithHandler(View* view, KQPromptView::Handler handler) {
    return showType(view, 3, std::move(handler));
}

void PromptView::hidePrompt(View* view) { p_removeOtherPromp(view); }

void PromptView::p_removeOtherPromp(View* view) {
    if (View* prompt = view->viewWithTag(kTag)) {
        prompt->removeFromSuperview();
        // Deferred, so that code of the placeholder still on the call stack, such as its handler,
        // can finish first.
        prompt->deleteLater();
    }
}
