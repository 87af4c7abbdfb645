#pragma once

#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

class CompositionTracker;
class QPlainTextEdit;

// A text input of several lines, scrolling when the text is longer than the view. Changes
// the user makes are reported by textDidChange and by the text-did-change notification (see
// TextInput); changes made through setText are not.
class TextView : public View, public TextInput {
    Q_OBJECT
public:
    explicit TextView(const QRectF& frame = QRectF());

    QString text() const override;
    void setText(const QString& text) override;
    bool hasMarkedText() const override;
    QString textBeforeChange() const override { return textBeforeChange_; }

    QFont font() const;
    void setFont(const QFont& font);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    bool isEditable() const;
    void setEditable(bool editable);

    void becomeFirstResponder();
    void resignFirstResponder();
    bool isFirstResponder() const;

    // The editing widget itself, where keys and input-method events go.
    QPlainTextEdit* editor() const { return editor_; }

Q_SIGNALS:
    void textDidChange();

protected:
    void layoutSubviews() override;

private:
    QPlainTextEdit* editor_;
    CompositionTracker* composition_;
    // The text as last shown, whatever changed it, and as it was before the user's latest change.
    QString shownText_;
    QString textBeforeChange_;
    QColor textColor_ = Qt::black;
    bool settingText_ = false;
};
