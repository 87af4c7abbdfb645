#pragma once

#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

class CompositionTracker;
class QLineEdit;

// A one-line text input. Changes the user makes are reported by textDidChange and by the
// text-did-change notification (see TextInput); changes made through setText are not.
class TextField : public View, public TextInput {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, RoundedRect };

    explicit TextField(const QRectF& frame = QRectF());

    QString text() const override;
    void setText(const QString& text) override;
    bool hasMarkedText() const override;
    QString textBeforeChange() const override { return textBeforeChange_; }

    QString placeholder() const;
    void setPlaceholder(const QString& placeholder);
    QFont font() const;
    void setFont(const QFont& font);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    void setTextAlignment(Qt::Alignment alignment);
    void setSecureTextEntry(bool secure);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style);

    void becomeFirstResponder();
    void resignFirstResponder();
    bool isFirstResponder() const;

    // The editing widget itself, where keys and input-method events go.
    QLineEdit* editor() const { return editor_; }

    void touchesEnded(const Touch& touch) override;

Q_SIGNALS:
    void textDidChange();
    void editingDidBegin();
    void editingDidEnd();
    void returnPressed();

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyPalette();

    QLineEdit* editor_;
    CompositionTracker* composition_;
    // The text as last shown, whatever changed it, and as it was before the user's latest change.
    QString shownText_;
    QString textBeforeChange_;
    QColor textColor_ = Qt::black;
    BorderStyle borderStyle_ = BorderStyle::None;
};
