#pragma once

#include "kit/widgets/KQPromptView.h"

// Lays one placeholder at a time over a view (a table as a rule), found again by its tag.
class PromptView {
public:
    static constexpr int kTag = 12121;

    static KQPromptView* showPromptWithText(View* view, const QString& text, KQPromptView::Handler handler = {});
    static KQPromptView* showEmptyPromptWithHandler(View* view, KQPromptView::Handler handler = {});
    static KQPromptView* showNetPromptWithHandler(View* view, KQPromptView::Handler handler = {});
    static KQPromptView* showPendingMessagePromptWithHandler(View* view, KQPromptView::Handler handler = {});
    static KQPromptView* showCustomerBookPromptWithHandler(View* view, KQPromptView::Handler handler = {});
    // Removes the placeholder at once; none shown: nothing.
    static void hidePrompt(View* view);

private:
    static KQPromptView* show(View* view, KQPromptView* prompt);
    static KQPromptView* showType(View* view, int type, KQPromptView::Handler handler);
    static void p_removeOtherPromp(View* view);
};
