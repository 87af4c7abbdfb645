/*
 * Runs the whole VIN path, from strip preparation through Tesseract to the result filter, on
 * generated invoice pictures. A missed VIN is tolerated up to a limit, while a wrong one fails at
 * once. The last test checks the generator itself, because the other results mean little unless
 * its VINs are valid and lie in the strip that is read.
 */
#include "deals/VinReader.h"
#include "deals/VinResultFilter.h"

#include "support/InvoiceCorpus.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr int kFramesPerInvoice = 5;

// Reads the invoice's frames in turn, as the screen does, until one yields a VIN; no deadline,
// so what is read never depends on the machine's speed.
QString firstVin(const InvoiceCorpus::Invoice& invoice) {
    // Stays false, so each read runs to its end.
    const std::atomic<bool> notCancelled = false;
    for (int index = 0; index < kFramesPerInvoice; ++index) {
        const QString text = VinReader::readWithTesseract(VinReader::prepareStrip(InvoiceCorpus::frame(invoice, index)), 0,
                                                          notCancelled);
        const QString vin = VinResultFilter::vinFromText(text);
        // An empty result means that this frame gave no acceptable VIN, and the next frame gets
        // its turn.
        if (!vin.isEmpty()) {
            return vin;
        }
    }
    return QString();
}

TEST(VinCorpus, CleanInvoicesYieldTheirVinAndNeverAnother) {
    // Five invoices at each of two frame sizes, with seeds from separate ranges.
    QList<InvoiceCorpus::Invoice> invoices = InvoiceCorpus::invoices(InvoiceCorpus::Kind::Clean, QSize(1280, 720), 100, 5);
    invoices += InvoiceCorpus::invoices(InvoiceCorpus::Kind::Clean, QSize(1920, 1080), 200, 5);
    int found = 0;
    for (const InvoiceCorpus::Invoice& invoice : invoices) {
        const QString vin = firstVin(invoice);
        if (!vin.isEmpty()) {
            EXPECT_EQ(vin, invoice.vin) << "seed " << invoice.seed;
            ++found;
        }
    }
    // Of ten invoices at most two may go unread.
    EXPECT_GE(found, 8);
}

TEST(VinCorpus, LookAlikeLettersInTheSerialComeBackAsDigits) {
    QList<InvoiceCorpus::Invoice> invoices = InvoiceCorpus::invoices(InvoiceCorpus::Kind::LookAlike, QSize(1280, 720), 300, 2);
    invoices += InvoiceCorpus::invoices(InvoiceCorpus::Kind::LookAlike, QSize(1920, 1080), 400, 2);
    int found = 0;
    for (const InvoiceCorpus::Invoice& invoice : invoices) {
        // Makes sure the printed text really differs from the true VIN; otherwise the correction
        // would not be tested.
        ASSERT_NE(invoice.printed, invoice.vin);
        const QString vin = firstVin(invoice);
        if (!vin.isEmpty()) {
            EXPECT_EQ(vin, invoice.vin) << "printed " << invoice.printed.toStdString();
            ++found;
        }
    }
    // Of four invoices at most one may go unread.
    EXPECT_GE(found, 3);
}

TEST(VinCorpus, AnInvoiceWithoutAVinNeverYieldsOne) {
    QList<InvoiceCorpus::Invoice> invoices = InvoiceCorpus::invoices(InvoiceCorpus::Kind::NoVin, QSize(1280, 720), 500, 2);
    invoices += InvoiceCorpus::invoices(InvoiceCorpus::Kind::NoVin, QSize(1920, 1080), 600, 1);
    for (const InvoiceCorpus::Invoice& invoice : invoices) {
        // Here nothing is tolerated: any VIN would be invented from other text on the page.
        EXPECT_EQ(firstVin(invoice), QString()) << "seed " << invoice.seed;
    }
}

TEST(InvoiceCorpus, VinsAreValidAndTheVinLineLiesInTheStripTheScreenReads) {
    for (quint32 seed : {1u, 2u, 3u, 77u}) {
        const QString vin = InvoiceCorpus::makeVin(seed);
        ASSERT_EQ(vin.size(), 17);
        // The check digit is the ninth character, index 8. The letters I, O and Q are not allowed
        // in a VIN.
        EXPECT_EQ(InvoiceCorpus::checkDigit(vin), vin[8]) << vin.toStdString();
        EXPECT_FALSE(vin.contains(QRegularExpression("[IOQ]"))) << vin.toStdString();
    }
    // The check digit of a published example VIN, as the standard computes it.
    EXPECT_EQ(InvoiceCorpus::checkDigit("1M8GDM9AXKP042788"), QLatin1Char('X'));

    // With and without the VIN line, frames differ only inside the strip and the label above it.
    const InvoiceCorpus::Invoice with = InvoiceCorpus::invoice(InvoiceCorpus::Kind::Clean, QSize(1280, 720), 7);
    // Same invoice and same frame index with only the printed VIN removed, so differences between
    // the pictures come from that text.
    InvoiceCorpus::Invoice without = with;
    without.printed.clear();
    const QImage a = InvoiceCorpus::frame(with, 0);
    const QImage b = InvoiceCorpus::frame(without, 0);
    ASSERT_EQ(a.size(), QSize(1280, 720));
    const QRect strip = VinReader::cropRect(a.size());
    QRect differing;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // The threshold of 60 grey levels ignores faint differences and keeps the printed
            // strokes; `differing` grows to the box around them.
            if (qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 60) {
                differing |= QRect(x, y, 1, 1);
            }
        }
    }
    // Cuts away what lies left of the strip. The page is sideways in the frame, so left here is
    // above once upright, where the label is.
    const QRect vinLine = differing.intersected(QRect(strip.left(), 0, a.width() - strip.left(), a.height()));
    // A null rectangle is contained in nothing, so the check also fails if no difference was
    // found.
    EXPECT_TRUE(strip.contains(vinLine)) << "VIN line " << vinLine.x() << "," << vinLine.y() << " " << vinLine.width()
                                         << "x" << vinLine.height();
}

} // namespace
