#include "support/InvoiceCorpus.h"

#include <QFont>
#include <QFontInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>

namespace {

// The characters of the first eleven: those a VIN may hold (no I, O or Q) except the ones the
// engine cannot tell from a look-alike of the other kind (0 and O, 1 and I, 2 and Z, 5 and S,
// 6 and G, 8 and B). The filter puts such a misreading right only in the last six, so a VIN
// holding them in its first eleven may come back misread.
const QString kPrefixCharacters = QStringLiteral("ACDEFHJKLMNPRTUVWXY3479");
const QString kDigits = QStringLiteral("0123456789");
// Model years 2017 to 2021.
const QString kYears = QStringLiteral("HJKLM");
const QStringList kFamilies{QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC")};
const QStringList kCars{QStringLiteral("星驰 XC7150 轿车"), QStringLiteral("岳川 YC6470 多用途乘用车"),
                        QStringLiteral("北辰 BC7200 轿车"), QStringLiteral("凌云 LY6450 SUV"),
                        QStringLiteral("华岳 HY7180 轿车")};
const QStringList kBuyers{QStringLiteral("王晓明"), QStringLiteral("李春燕"), QStringLiteral("张国栋"),
                          QStringLiteral("陈思远"), QStringLiteral("刘海涛")};

QChar pick(QRandomGenerator& random, const QString& from) {
    return from[random.bounded(int(from.size()))];
}

int transliterated(QChar c) {
    if (c.isDigit()) {
        return c.digitValue();
    }
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ");
    static const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    return values[letters.indexOf(c)];
}

QString printedVin(const QString& vin, InvoiceCorpus::Kind kind, QRandomGenerator& random) {
    if (kind != InvoiceCorpus::Kind::LookAlike) {
        return vin;
    }
    QString printed = vin;
    // Every 6 or 0 of the serial may print as its look-alike letter; at least one does.
    bool changed = false;
    for (qsizetype i = 11; i < printed.size(); ++i) {
        const QChar look = printed[i] == QLatin1Char('6')   ? QLatin1Char('G')
                           : printed[i] == QLatin1Char('0') ? QLatin1Char('O')
                                                            : QChar();
        if (!look.isNull() && (!changed || random.bounded(2) == 0)) {
            printed[i] = look;
            changed = true;
        }
    }
    return printed;
}

// Paper, lines and the VIN, the invoice laid out for a portrait picture of `size`.
void drawInvoice(QPainter& painter, const InvoiceCorpus::Invoice& invoice, const QSizeF& size) {
    const double unit = size.width() / 720;
    QRandomGenerator random(invoice.seed);
    auto line = [&](double y, const QString& text, double pixels, bool bold = false) {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(int(pixels * unit));
        font.setBold(bold);
        painter.setFont(font);
        painter.drawText(QRectF(40 * unit, y * unit, size.width() - 80 * unit, pixels * 1.6 * unit),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    painter.setPen(QColor(150, 60, 40));
    line(120, QStringLiteral("机动车销售统一发票"), 40, true);
    painter.setPen(QColor(40, 40, 55));
    line(200, QStringLiteral("发票代码 1100%1").arg(random.bounded(100000, 999999)), 22);
    line(240, QStringLiteral("开票日期 2015年%1月%2日").arg(random.bounded(1, 13)).arg(random.bounded(1, 29)),
         22);
    line(320, QStringLiteral("购买方名称 %1").arg(kBuyers[random.bounded(int(kBuyers.size()))]), 26);
    line(380, QStringLiteral("厂牌型号 %1").arg(kCars[random.bounded(int(kCars.size()))]), 26);
    line(440, QStringLiteral("产地 中国"), 26);
    if (!invoice.printed.isEmpty()) {
        line(520, QStringLiteral("车辆识别代号/车架号码"), 24);
        QFont font(invoice.fontFamily);
        font.setPixelSize(int(invoice.pixelSize * unit));
        font.setBold(invoice.bold);
        painter.setFont(font);
        // Printed at a fixed pitch, as invoice printers do; centred on the strip the camera reads.
        const double cell = invoice.pixelSize * (QFontInfo(font).fixedPitch() ? 0.64 : 0.74) * unit;
        const double left = (size.width() - size.height() / 16) / 2 - cell * 17 / 2;
        const double middle = size.width() * (17.0 / 20 + 1.0 / 16);
        for (qsizetype i = 0; i < invoice.printed.size(); ++i) {
            painter.drawText(QRectF(left + cell * double(i), middle - 40 * unit, cell, 80 * unit),
                             Qt::AlignCenter, invoice.printed.mid(i, 1));
        }
    }
    line(780, QStringLiteral("价税合计 ¥%1.00").arg(random.bounded(80000, 300000)), 26);
    line(840, QStringLiteral("不含税价 ¥%1.00").arg(random.bounded(70000, 260000)), 22);
    line(900, QStringLiteral("销货单位 星驰汽车销售服务有限公司"), 22);
}

void addNoise(QImage& image, QRandomGenerator& random, int amplitude) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int shift = random.bounded(-amplitude, amplitude + 1);
            const QRgb p = row[x];
            row[x] = qRgb(std::clamp(qRed(p) + shift, 0, 255), std::clamp(qGreen(p) + shift, 0, 255),
                          std::clamp(qBlue(p) + shift, 0, 255));
        }
    }
}

} // namespace

QString InvoiceCorpus::makeVin(quint32 seed) {
    QRandomGenerator random(seed);
    for (;;) {
        QString vin = QStringLiteral("L");
        for (int i = 1; i < 11; ++i) {
            vin += pick(random, i == 9 ? kYears : kPrefixCharacters);
        }
        QString serial;
        for (int i = 0; i < 6; ++i) {
            serial += pick(random, kDigits);
        }
        serial[random.bounded(0, 3)] = QLatin1Char('6');
        serial[random.bounded(3, 6)] = QLatin1Char('0');
        vin += serial;
        vin[8] = checkDigit(vin);
        if (kPrefixCharacters.contains(vin[8]) || vin[8] == QLatin1Char('X')) {
            return vin;
        }
    }
}

QChar InvoiceCorpus::checkDigit(const QString& vin) {
    static const int weights[] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        sum += transliterated(vin[i]) * weights[i];
    }
    const int rest = sum % 11;
    return rest == 10 ? QLatin1Char('X') : QChar(QLatin1Char('0' + rest));
}

InvoiceCorpus::Invoice InvoiceCorpus::invoice(Kind kind, const QSize& frameSize, quint32 seed) {
    QRandomGenerator random(seed * 7919u + 17);
    Invoice result;
    result.kind = kind;
    result.frameSize = frameSize;
    result.seed = seed;
    if (kind != Kind::NoVin) {
        result.vin = makeVin(seed);
        result.printed = printedVin(result.vin, kind, random);
    }
    result.fontFamily = kFamilies[random.bounded(int(kFamilies.size()))];
    result.bold = random.bounded(2) == 1;
    result.pixelSize = random.bounded(38, 45);
    return result;
}

QList<InvoiceCorpus::Invoice> InvoiceCorpus::invoices(Kind kind, const QSize& frameSize, quint32 firstSeed,
                                                      int count) {
    QList<Invoice> result;
    for (int i = 0; i < count; ++i) {
        result.append(invoice(kind, frameSize, firstSeed + quint32(i)));
    }
    return result;
}

QImage InvoiceCorpus::portrait(const Invoice& invoice, int index) {
    QRandomGenerator random(invoice.seed * 1000003u + quint32(index) * 7u + 1);
    const QSize size(invoice.frameSize.height(), invoice.frameSize.width());
    const double unit = size.width() / 720.0;
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(246 - random.bounded(12), 243 - random.bounded(12), 232 - random.bounded(12)));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The hand holding the phone: a slight tilt and shift of the paper.
        painter.translate(size.width() / 2.0 + random.bounded(-6, 7) * unit,
                          size.height() / 2.0 + random.bounded(-4, 5) * unit);
        painter.rotate((random.bounded(201) - 100) / 100.0);
        painter.translate(-size.width() / 2.0, -size.height() / 2.0);
        drawInvoice(painter, invoice, QSizeF(size));
    }
    // Slight blur, from a smaller picture scaled back up.
    const double blur = 0.8 + random.bounded(16) / 100.0;
    image = image.scaled((QSizeF(size) * blur).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
    addNoise(image, random, 8);
    return image;
}

QImage InvoiceCorpus::uprightFrame(const Invoice& invoice, int index) {
    // The paper as the phone would see it, held upright in the middle of a desk, its VIN line
    // at the frame's middle.
    const QImage paper = portrait(invoice, index);
    const QSize frame = invoice.frameSize;
    const double vinLine = paper.width() * (17.0 / 20 + 1.0 / 16);
    QImage image(frame, QImage::Format_RGB32);
    image.fill(QColor(96, 84, 72));
    QPainter painter(&image);
    painter.drawImage(QPointF((frame.width() - paper.width()) / 2.0, frame.height() / 2.0 - vinLine), paper);
    return image;
}

QImage InvoiceCorpus::frame(const Invoice& invoice, int index) {
    // The screen shows the landscape frame turned a quarter turn clockwise: turn it back.
    return portrait(invoice, index).transformed(QTransform().rotate(-90));
}
