#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>

class ImageView;
class Label;

// The empty-list placeholder: a picture just above the middle and one line of grey text
// below it. It takes no touches, so the list beneath still scrolls and refreshes.
class KQPromptView : public View {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // 0 empty list, 1 network failure, 2 pending leads, 3 customer book; another type shows
    // neither picture nor text.
    KQPromptView(View* view, int type, Handler handler);
    KQPromptView(View* view, const Image& image, const QString& text, Handler handler);
    explicit KQPromptView(const QRectF& frame = QRectF());

    ImageView* imageView() const { return imageView_; }
    Label* label() const { return label_; }
    // Kept; the placeholder never calls it.
    const Handler& handler() const { return handler_; }

    // Fades out over 0.25 s, then leaves its superview.
    void hidePrompt();

    static QString textForType(int type);

protected:
    void layoutSubviews() override;

private:
    ImageView* imageView_;
    Label* label_;
    Handler handler_;
};
