#include "kit/style/Style.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"

namespace {

constexpr double kBarButtonWidth = 50;
constexpr double kTextPadding = 15;

// The picture a bar-button text carries; "完成", "编辑" and any other text carry none.
QString imageNameForText(const QString& text) { return text == QStringLiteral("返回") ? QStringLiteral("fanhui") : QString(); }

} // namespace

namespace Style {

void whiteBuleBorderStyle(Button& button) {
    button.setBorderWidth(0.5);
    button.setBorderColor(KQFlatSettings::whiteButtonBorder());
    button.setCornerRadius(3);
    button.setClipsToBounds(true);
    button.setBackgroundImage(Image::filled(Qt::white));
    button.setBackgroundImage(Image::filled(KQFlatSettings::whiteButtonPressed()), Control::Highlighted);
    button.setTitleColor(Qt::black);
    button.setTitleColor(Qt::white, Control::Highlighted);
}

Button* buttonWithText(const QString& text) {
    if (text.isEmpty()) {
        return nullptr;
    }
    auto* button = new Button(QRectF(0, 0, kBarButtonWidth, 30));
    button->setTitleEdgeInsets({0, 5, 0, 0});
    const QFont font = KQFlatSettings::barButtonFont();
    button->titleLabel()->setFont(font);
    button->setTitleColor(KQFlatSettings::barButtonTitle());
    button->setTitleColor(KQFlatSettings::barButtonDisabledTitle(), Control::Disabled);
    button->setTitle(text);
    const QString imageName = imageNameForText(text);
    if (!imageName.isEmpty()) {
        button->setImage(Image::named(imageName));
        // The arrow and the title stay side by side inside the button: a view here cannot
        // draw past its own edges, so the arrow is not pulled out beyond the left one.
        button->setImage(Image::named(imageName + "_b"), Control::Highlighted);
        return button;
    }
    const QSizeF textSize = Font::lineSize(font, text);
    if (textSize.width() + kTextPadding > kBarButtonWidth) {
        button->setFrame(QRectF(0, 0, textSize.width() + kTextPadding, textSize.height()));
    }
    return button;
}

} // namespace Style
