#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CompositionTracker.h"
#include "platform/ui/Font.h"

#include <QPlainTextEdit>

#include <utility>

TextView::TextView(const QRectF& frame)
    : View(frame), editor_(new QPlainTextEdit(this)), composition_(new CompositionTracker(editor_)) {
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFont(Font::systemFontOfSize(Font::StandardSize));
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextColor(textColor_);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        const QString before = std::exchange(shownText_, editor_->toPlainText());
        if (settingText_) {
            return;
        }
        textBeforeChange_ = before;
        Q_EMIT textDidChange();
        NotificationCenter::defaultCenter().post(TextViewTextDidChangeNotification,
                                                 QVariant::fromValue(static_cast<QObject*>(this)));
    });
}

QString TextView::text() const { return editor_->toPlainText(); }

void TextView::setText(const QString& text) {
    settingText_ = true;
    editor_->setPlainText(text);
    editor_->moveCursor(QTextCursor::End);
    settingText_ = false;
}

bool TextView::hasMarkedText() const { return composition_->isComposing(); }

QFont TextView::font() const { return editor_->font(); }

void TextView::setFont(const QFont& font) { editor_->setFont(font); }

void TextView::setTextColor(const QColor& color) {
    textColor_ = color;
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, color);
    editor_->setPalette(palette);
}

bool TextView::isEditable() const { return !editor_->isReadOnly(); }

void TextView::setEditable(bool editable) { editor_->setReadOnly(!editable); }

void TextView::becomeFirstResponder() { editor_->setFocus(Qt::OtherFocusReason); }

void TextView::resignFirstResponder() { editor_->clearFocus(); }

bool TextView::isFirstResponder() const { return editor_->hasFocus(); }

void TextView::layoutSubviews() { editor_->setGeometry(bounds().toRect()); }
