#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Purchase invoices drawn for the VIN camera: each invoice is drawn as the portrait screen
// would see it (title, buyer, car, amounts and the VIN line), with the VIN line inside the
// strip the camera screen reads, and handed out as the camera's landscape frames, each a
// little different (tilt, shift, blur, noise), all from fixed seeds. The VINs are valid (check
// digit included) and made up, under the fake server's invented makers.
class InvoiceCorpus {
public:
    enum class Kind {
        Clean,     // the VIN printed as it is
        LookAlike, // the VIN printed with "G" for some "6" and "O" for some "0" in its last six
        NoVin,     // an invoice without a VIN line
    };

    struct Invoice {
        Kind kind = Kind::Clean;
        QSize frameSize; // landscape, as the camera gives it
        quint32 seed = 0;
        QString vin;     // the car's VIN; empty on an invoice without one
        QString printed; // what the VIN line shows
        QString fontFamily;
        bool bold = false;
        int pixelSize = 0;
    };

    static Invoice invoice(Kind kind, const QSize& frameSize, quint32 seed);
    // `count` invoices of one kind and frame size, seeds from `firstSeed` on.
    static QList<Invoice> invoices(Kind kind, const QSize& frameSize, quint32 firstSeed, int count);

    // Frame `index` of the invoice, landscape.
    static QImage frame(const Invoice& invoice, int index);
    // The invoice as the portrait screen sees it in frame `index`.
    static QImage portrait(const Invoice& invoice, int index);
    // Frame `index` of the invoice held upright before a desktop's landscape camera, which gives
    // its frames upright: the paper as the portrait frame shows it, on a desk, its VIN line
    // across the frame's middle, where the camera screen's window lies over the picture.
    static QImage uprightFrame(const Invoice& invoice, int index);

    // A valid VIN: "L" and two letters, five characters of the car's description, the check
    // digit, the model year, the plant and a six-digit serial holding at least one 6 and one 0.
    static QString makeVin(quint32 seed);
    static QChar checkDigit(const QString& vin);
};
