#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CompositionTracker.h"
#include "platform/ui/Font.h"

#include <QEvent>
#include <QLineEdit>

namespace {

const QColor kPlaceholderColor(199, 199, 205);
const QColor kBorderColor(204, 204, 204);
constexpr double kRoundedPadding = 7;

} // namespace

TextField::TextField(const QRectF& frame)
    : View(frame), editor_(new QLineEdit(this)), composition_(new CompositionTracker(editor_)) {
    editor_->setFrame(false);
    // A field begins editing only when tapped or asked to, as on the phone: focus handed on when
    // another field hides, or by the tab key, never reaches it.
    editor_->setFocusPolicy(Qt::ClickFocus);
    editor_->setFont(Font::systemFontOfSize(Font::StandardSize));
    editor_->installEventFilter(this);
    applyPalette();
    // The editor reports a user's change as edited before it reports any change, so the text
    // last shown is still the one before the edit. A rule run from the edit may set the text
    // again, so the text shown is read from the editor rather than from the signal.
    connect(editor_, &QLineEdit::textChanged, this, [this] { shownText_ = editor_->text(); });
    connect(editor_, &QLineEdit::textEdited, this, [this] {
        textBeforeChange_ = shownText_;
        shownText_ = editor_->text();
        Q_EMIT textDidChange();
        NotificationCenter::defaultCenter().post(TextFieldTextDidChangeNotification,
                                                 QVariant::fromValue(static_cast<QObject*>(this)));
    });
    connect(editor_, &QLineEdit::returnPressed, this, &TextField::returnPressed);
}

QString TextField::text() const { return editor_->text(); }

void TextField::setText(const QString& text) { editor_->setText(text); }

bool TextField::hasMarkedText() const { return composition_->isComposing(); }

QString TextField::placeholder() const { return editor_->placeholderText(); }

void TextField::setPlaceholder(const QString& placeholder) { editor_->setPlaceholderText(placeholder); }

QFont TextField::font() const { return editor_->font(); }

void TextField::setFont(const QFont& font) { editor_->setFont(font); }

void TextField::setTextColor(const QColor& color) {
    textColor_ = color;
    applyPalette();
}

void TextField::setTextAlignment(Qt::Alignment alignment) { editor_->setAlignment(alignment | Qt::AlignVCenter); }

void TextField::setSecureTextEntry(bool secure) {
    editor_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    switch (style) {
    case BorderStyle::None:
        setBorderWidth(0);
        setCornerRadius(0);
        break;
    case BorderStyle::Line:
        setBorderColor(kBorderColor);
        setBorderWidth(1);
        setCornerRadius(0);
        break;
    case BorderStyle::RoundedRect:
        setBorderColor(kBorderColor);
        setBorderWidth(0.5);
        setCornerRadius(5);
        if (!backgroundColor().isValid()) {
            setBackgroundColor(Qt::white);
        }
        break;
    }
    setNeedsLayout();
}

void TextField::becomeFirstResponder() { editor_->setFocus(Qt::OtherFocusReason); }

void TextField::resignFirstResponder() { editor_->clearFocus(); }

bool TextField::isFirstResponder() const { return editor_->hasFocus(); }

void TextField::touchesEnded(const Touch&) { becomeFirstResponder(); }

void TextField::layoutSubviews() {
    const double padding = borderStyle_ == BorderStyle::None ? 0 : kRoundedPadding;
    editor_->setGeometry(bounds().adjusted(padding, 0, -padding, 0).toRect());
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        if (event->type() == QEvent::FocusIn) {
            Q_EMIT editingDidBegin();
        } else if (event->type() == QEvent::FocusOut) {
            Q_EMIT editingDidEnd();
        }
    }
    return View::eventFilter(watched, event);
}

void TextField::applyPalette() {
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, textColor_);
    palette.setColor(QPalette::PlaceholderText, kPlaceholderColor);
    editor_->setPalette(palette);
}
