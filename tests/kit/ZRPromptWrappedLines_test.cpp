#include "kit/widgets/ZRPrompt.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "support/QtPrinters.h"

#include <QFontMetricsF>
#include <QStringList>

#include <gtest/gtest.h>

using namespace ZRPromptTypes;

// A message too wide for one line wraps in a box kept clear of the window's sides, and the box is
// as tall as every one of its lines needs, whatever word or character a line ends at: each message
// below is shown cut after each of its characters, so that every way of ending a line is met.
TEST(WrappedPrompts, EveryLineOfAWrappedMessageFitsItsBoxWhereverItsLinesEnd) {
    Window window;
    window.makeKeyAndVisible();
    ZRPrompt& prompt = ZRPrompt::shareInstance();
    const QRectF allowed = window.bounds().adjusted(20, 0, -20, 0);
    const QString messages[] = {
        // A server's refusal, shown as it came.
        QStringLiteral("The deal could not be uploaded because the server refused the connection, please try "
                       "again later or ask your manager"),
        QStringLiteral("车架号LSVAB12C3D4E56701的成交此前已记录，车架号LSVAB12C3D4E56702另作一笔成交提交。"
                       "此前提交的成交已记录：张三，北辰朔风 2015款 1.6L 手动舒适型，2026-12-01"),
    };
    QStringList cut;
    int wrapped = 0;
    for (const QString& message : messages) {
        for (qsizetype length = 1; length <= message.size(); ++length) {
            const QString text = message.left(length);
            prompt.showPromptWithType(OneLineOnlyEx, 60, text);
            ASSERT_TRUE(prompt.currentPromptInfo());
            const View* box = prompt.maskView();
            const Label* label = prompt.hud()->label();
            ASSERT_EQ(label->text(), text);
            const QRectF boxOnScreen(box->mapTo(&window, QPoint(0, 0)), box->frame().size());
            const QRectF labelInBox(label->mapTo(box, QPoint(0, 0)), label->frame().size());
            // The label draws its text in its own frame, wrapped at its own width.
            const QSizeF needed = label->sizeThatFits(QSizeF(label->frame().width(), 1e6));
            const QRectF drawn(labelInBox.topLeft(), needed);
            if (!allowed.contains(boxOnScreen) || !box->bounds().contains(labelInBox) ||
                !labelInBox.contains(drawn)) {
                cut.append(QStringLiteral("'%1': box %2 x %3, lines %4 x %5 in a label %6 x %7")
                               .arg(text)
                               .arg(box->frame().width())
                               .arg(box->frame().height())
                               .arg(needed.width())
                               .arg(needed.height())
                               .arg(label->frame().width())
                               .arg(label->frame().height()));
            }
            if (needed.height() > 1.5 * QFontMetricsF(label->font()).height()) {
                ++wrapped;
            }
            prompt.hidePromptWithType(OneLineOnlyEx);
            ASSERT_FALSE(prompt.currentPromptInfo());
        }
    }
    EXPECT_EQ(cut, QStringList()) << "every line inside the label, the label inside the box";
    EXPECT_GT(wrapped, 100) << "most of the cuts wrap";
}
