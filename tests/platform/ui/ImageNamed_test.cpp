#include "platform/ui/ImageNamed.h"

#include "support/ScreenShots.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage imageOf(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

bool hasVisiblePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

bool hasColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

QStringList drawnNames() {
    QStringList names;
    for (const QString& file : QDir(":/images").entryList(QDir::Files, QDir::Name))
        names.append(file.section('.', 0, 0));
    return names;
}

// Counts the warnings that name an image while it is alive.
class WarningCounter {
public:
    explicit WarningCounter(const QString& name) : name_(name) {
        current_ = this;
        previous_ = qInstallMessageHandler(&WarningCounter::handle);
    }
    ~WarningCounter() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    int count() const { return count_; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg && message.contains('"' + current_->name_ + '"'))
            ++current_->count_;
    }
    static inline WarningCounter* current_ = nullptr;
    QString name_;
    int count_ = 0;
    QtMessageHandler previous_ = nullptr;
};

TEST(ImageNamedTest, AllNameFormsGiveTheSameImage) {
    const QImage plain = imageOf(ImageNamed::pixmap("btn_back", 1.0));
    for (const char* form : {"btn_back", "btn_back.png", "btn_back@2x", "btn_back@2x.png", "btn_back.svg"}) {
        EXPECT_TRUE(ImageNamed::exists(form)) << form;
        EXPECT_EQ(ImageNamed::size(form), QSize(25, 25)) << form;
        EXPECT_EQ(imageOf(ImageNamed::pixmap(form, 1.0)), plain) << form;
    }
    EXPECT_EQ(ImageNamed::size("navigation.png"), QSize(11, 44));
    EXPECT_EQ(ImageNamed::size("promptBg.png"), QSize(41, 41));
}

TEST(ImageNamedTest, EveryDrawingLoadsAndShowsSomething) {
    const QStringList names = drawnNames();
    ASSERT_GE(names.size(), 40);
    for (const QString& name : names) {
        const std::string label = name.toStdString();
        ASSERT_TRUE(ImageNamed::exists(name)) << label;
        const QImage image = imageOf(ImageNamed::pixmap(name, 1.0));
        EXPECT_EQ(image.size(), ImageNamed::size(name)) << label;
        // The tab bar's shadow image is meant to be invisible.
        EXPECT_EQ(hasVisiblePixel(image), name != "transform") << label;
    }
}

TEST(ImageNamedTest, SelectedFormsAreOrangeAndNormalFormsGrey) {
    const QColor orange(235, 97, 0);
    const QColor grey(132, 132, 132);
    for (const char* name : {"PendingB", "CustomerBookB", "MyB", "BackB", "fanhui_b", "xuanze", "iyishoucang"})
        EXPECT_TRUE(hasColour(imageOf(ImageNamed::pixmap(name, 2.0)), orange)) << name;
    for (const char* name : {"Pending", "CustomerBook", "My", "btn_back", "btn_share", "weixuan", "ishoucang"})
        EXPECT_TRUE(hasColour(imageOf(ImageNamed::pixmap(name, 2.0)), grey)) << name;
}

TEST(ImageNamedTest, SizeAndPixelRatioAreThoseAskedFor) {
    const QPixmap dot = ImageNamed::pixmap("dian", QSize(16, 16), 2.0);
    EXPECT_EQ(dot.size(), QSize(32, 32));
    EXPECT_EQ(dot.deviceIndependentSize(), QSizeF(16, 16));
    const QIcon icon = ImageNamed::icon("add_btn");
    EXPECT_EQ(icon.availableSizes().size(), 2);
    EXPECT_FALSE(icon.isNull());
}

TEST(ImageNamedTest, MissingNameShowsAStandInAndIsReportedOnce) {
    WarningCounter warnings("no_such_drawing");
    EXPECT_FALSE(ImageNamed::exists("no_such_drawing.png"));
    EXPECT_EQ(warnings.count(), 0) << "asking whether it exists is no fault";

    const QImage shown = imageOf(ImageNamed::pixmap("no_such_drawing.png", 1.0));
    EXPECT_EQ(shown.size(), QSize(25, 25));
    EXPECT_TRUE(hasColour(shown, QColor(255, 0, 255)));
    EXPECT_EQ(ImageNamed::size("no_such_drawing@2x"), QSize(25, 25));
    EXPECT_FALSE(ImageNamed::pixmap("no_such_drawing", QSize(40, 10)).isNull());
    EXPECT_FALSE(ImageNamed::stretchable("no_such_drawing", QSize(100, 30), 10, 10).isNull());
    EXPECT_EQ(warnings.count(), 1);
}

TEST(ImageNamedTest, EmptyNameIsNoImage) {
    WarningCounter warnings("");
    EXPECT_FALSE(ImageNamed::exists(""));
    EXPECT_TRUE(ImageNamed::size("").isEmpty());
    EXPECT_TRUE(ImageNamed::pixmap("").isNull());
    EXPECT_TRUE(ImageNamed::icon("").isNull());
    EXPECT_EQ(warnings.count(), 0);
}

TEST(ImageNamedTest, StretchingKeepsTheCapsAsDrawn) {
    // The prompt background's rounded corners keep their radius over a wide box, where plain
    // scaling would round them far more.
    const QImage prompt = imageOf(ImageNamed::stretchable("promptBg.png", QSize(200, 100), 20, 20, 1.0));
    const QImage own = imageOf(ImageNamed::pixmap("promptBg.png", 1.0));
    const QImage scaled = imageOf(ImageNamed::pixmap("promptBg.png", QSize(200, 100), 1.0));
    EXPECT_EQ(prompt.pixel(0, 0), own.pixel(0, 0));
    EXPECT_EQ(prompt.pixel(199, 99), own.pixel(40, 40));
    EXPECT_EQ(prompt.pixel(10, 5), own.pixel(10, 5));
    EXPECT_EQ(prompt.pixel(100, 50), own.pixel(20, 20));
    EXPECT_GT(qAlpha(prompt.pixel(10, 5)), qAlpha(scaled.pixel(10, 5)));
    // A box smaller than its caps shrinks them instead of overlapping.
    const QImage small = imageOf(ImageNamed::stretchable("promptBg.png", QSize(20, 10), 20, 20, 1.0));
    EXPECT_EQ(small.pixel(10, 5), own.pixel(20, 20));
    EXPECT_EQ(small.pixel(0, 0), own.pixel(0, 0));

    // The navigation bar keeps its one-point bottom border at any height.
    const QImage bar = imageOf(ImageNamed::stretchable("navigation.png", QSize(320, 64), 5, 10, 2.0));
    ASSERT_EQ(bar.size(), QSize(640, 128));
    EXPECT_EQ(bar.pixelColor(320, 126), QColor(216, 216, 216));
    EXPECT_EQ(bar.pixelColor(320, 125), QColor(248, 248, 248));
    EXPECT_EQ(bar.pixelColor(0, 0), QColor(248, 248, 248));
}

// A sheet of every drawing at its own size, on light and on dark ground, with its name, and
// the stretchable ones stretched; saved for people to look at.
TEST(ImageNamedTest, SavesAContactSheet) {
    const QStringList names = drawnNames();
    const int cellWidth = 150, cellHeight = 100, columns = 5;
    const int rows = (names.size() + columns - 1) / columns;
    const int stretchedHeight = 150;
    const QSize sheetSize(cellWidth * columns, cellHeight * rows + stretchedHeight);

    QPixmap sheet(sheetSize * 2);
    sheet.setDevicePixelRatio(2);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const QRect cell((i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight);
        const QRect light(cell.x(), cell.y(), cellWidth / 2, cellHeight - 20);
        const QRect dark = light.translated(cellWidth / 2, 0);
        painter.fillRect(light, QColor(242, 242, 242));
        painter.fillRect(dark, QColor(61, 74, 97));
        QSize shown = ImageNamed::size(name);
        if (shown.width() > light.width() - 6 || shown.height() > light.height() - 6)
            shown.scale(light.size() - QSize(6, 6), Qt::KeepAspectRatio);
        const QPixmap image = ImageNamed::pixmap(name, shown, 2.0);
        for (const QRect& ground : {light, dark}) {
            const QRect place(QPoint(), shown);
            painter.drawPixmap(place.translated(ground.center() - place.center()), image);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRect(cell.x(), cell.bottom() - 19, cellWidth, 18), Qt::AlignCenter, name);
        painter.setPen(QColor(216, 216, 216));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    const int top = cellHeight * rows + 10;
    painter.fillRect(QRect(0, top - 10, sheetSize.width(), stretchedHeight), QColor(242, 242, 242));
    ImageNamed::drawStretchable(painter, QRect(10, top, 200, 80), "promptBg.png", 20, 20);
    ImageNamed::drawStretchable(painter, QRect(220, top, 320, 44), "navigation.png", 5, 10);
    const char* const plates[] = {"n_btn_border", "h_btn_border", "n_btn_bg", "h_btn_bg", "d_btn_bg", "d_btn_line"};
    for (int i = 0; i < 6; ++i) {
        const QRect plate(220 + (i % 3) * 110, top + 54 + (i / 3) * 40, 100, 30);
        ImageNamed::drawStretchable(painter, plate, plates[i], 10, 10);
    }
    // A missing name of its own: the report of a missing one comes once per process.
    ImageNamed::drawStretchable(painter, QRect(560, top, 60, 30), "no_such_sheet_drawing", 10, 10);
    painter.end();

    const QString path = ScreenShots::saveImage(sheet.toImage(), QStringLiteral("images"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QImage(path).size(), sheetSize * 2);
}

} // namespace
