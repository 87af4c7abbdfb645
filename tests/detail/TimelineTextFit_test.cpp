#include "detail/TimelineMeasure.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

// A text measured for a bubble fits the label that shows it in the measured size: no line of
// it wraps into a box one line high, whatever mix of Chinese, Latin, digits and spaces it holds.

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

} // namespace
