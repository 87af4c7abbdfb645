#include "detail/TimelineMeasure.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

// A text measured for a bubble fits the label that shows it in the measured size: no line of
// it wraps into a box one line high, whatever mix of Chinese, Latin, digits and spaces it holds;
// and a box keeps the whole lines that fit its height, whatever box the text was measured in
// before.

namespace {

TEST(TimelineTextFit, AMeasuredTextFitsItsLabel) {
    const QStringList texts{QStringLiteral("星驰岚途 2024款 1.5T"),
                            QStringLiteral("北辰朔风 2024款 2.0T 四驱"),
                            QStringLiteral("凌云 S7 1.5T 豪华版"),
                            QStringLiteral("18:00"),
                            QStringLiteral("周末带家人试驾，倾向混动版本。"),
                            QStringLiteral("A级 跟进中"),
                            QStringLiteral("华岳 X 2023款 长续航 四驱 旗舰型 七座 新能源 智驾 高配 版本")};
    for (const QFont& font : {KQFlatSettings::bubbleTextFont(), KQFlatSettings::bubbleLineFont()}) {
        for (const QString& text : texts) {
            const QSizeF size =
                TimelineMeasure::textSize(text, font, QSizeF(TimelineMeasure::maxWidth(), 1000));
            Label label(QRectF(QPointF(), size));
            label.setFont(font);
            label.setNumberOfLines(0);
            label.setText(text);
            EXPECT_LE(label.sizeThatFits(QSizeF(size.width(), 0)).height(), size.height())
                << text.toStdString() << " at " << font.pointSizeF();
        }
    }
}

TEST(TimelineTextFit, EachBoxKeepsTheWholeLinesThatFitItsHeight) {
    const QString text = QStringLiteral(
        "试驾后客户对底盘和隔音都满意，\n只是担心混动版本的电池质保年限。\n"
        "答应下次带上质保条款和同款车主的用车反馈，\n再算一遍置换后的月供。");
    const QFont font = KQFlatSettings::bubbleTextFont();
    const double width = TimelineMeasure::maxWidth();
    const double line = std::ceil(QFontMetricsF(font).height());
    const QSizeF whole = TimelineMeasure::textSize(text, font, QSizeF(width, 1000));
    const int lines = int(whole.height() / line);
    ASSERT_GE(lines, 4);
    ASSERT_DOUBLE_EQ(whole.height(), lines * line);
    // In turn, each after the one before: taller, shorter and the first box again.
    const struct {
        double height;
        int lines;
    } boxes[] = {{2.5 * line, 2}, {line, 1}, {line - 1, 0}, {1000, lines}, {3 * line, 3}, {lines * line, lines}};
    for (const auto& box : boxes) {
        const QSizeF size = TimelineMeasure::textSize(text, font, QSizeF(width, box.height));
        EXPECT_DOUBLE_EQ(size.height(), box.lines * line) << "a box " << box.height << " high";
        if (box.lines == 0) {
            EXPECT_EQ(size.width(), 0);
        } else {
            EXPECT_GT(size.width(), 0);
            EXPECT_LE(size.width(), whole.width());
        }
    }
}

} // namespace
