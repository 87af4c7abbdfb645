#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QString>

#include <optional>

// A send of a kept deal whose answer was lost, so the server may hold it: what it showed (the
// history shows a deal by its customer, car and date) and where in the salesperson's deal
// history it would lie.
struct SentDeal {
    QString customerName;
    QString customerPhone;
    // The customer the deal was picked for, by whose id the server lists their deals; 0 where an
    // older build kept the send without it (the customer book's for the phone stands in).
    qint64 customerId = 0;
    QString vin;
    QString dealDate;
    QString seriesname;
    QString specname;
    QByteArray photoDigest; // MD5 of the photo as sent, empty without one
    // The total count of the salesperson's deal history read just before the send went out.
    qint64 countBefore = 0;
    // The server's clock (ms since 1970) when the send went out, as far as the device knew it;
    // nothing when it knew nothing of the server's clock.
    std::optional<qint64> serverLowMs;
    std::optional<qint64> serverHighMs;

    static QByteArray digestOf(const QString& photo) {
        return photo.isEmpty() ? QByteArray() : QCryptographicHash::hash(photo.toLatin1(), QCryptographicHash::Md5);
    }
};

// A deal as the salesperson entered it, kept in their own file from its "提交" until the server
// holds it: a session that ends, an app that closes or is killed loses none of it. The bill
// photo is kept as it is sent, the Base64 of its JPEG (empty without a photo); pressed before
// that was ready, it is kept as picked until it is.
//
// A deal is its car: a new deal with the VIN of a kept one is that kept deal, from whichever
// form it comes; one with another VIN is another deal.
struct KeptDeal {
    qint64 id = 0; // its row; 0 until it is first kept
    QString customerName;
    QString customerPhone;
    // The customer the deal was picked for (a lead or a customer of the book), by whose id the
    // server lists their deals; 0 where the form was not told it or an older build kept the deal.
    qint64 customerId = 0;
    QString vin;
    QString dealDate; // "yyyy-MM-dd"
    qint64 brandid = 0;
    QString brandname;
    qint64 seriesid = 0;
    QString seriesname;
    qint64 specid = 0;
    QString specname;
    QString photo;
    // The photo as picked, while its JPEG is not ready; null otherwise.
    QImage pickedPhoto;
    // The row was kept with a photo that it no longer holds (read from the file only).
    bool photoGone = false;
    // Discarded by the salesperson while a send of it may be stored: it shows nowhere, and its
    // mark stays so that the same car typed again is looked up first (read from the file only).
    bool discarded = false;
    // A change of a deal the server holds names its record and its timeline entry; 0 and 0 for a
    // new deal.
    qint64 dealId = 0;
    qint64 traceId = 0;
    // Set while a send of the deal may have been stored.
    std::optional<SentDeal> sent;
    // The server holds the car as an earlier send showed it, and names no record a change could
    // go to (its customer is listed nowhere): the change typed since waits for the salesperson.
    bool heldUnnamed = false;

    bool isChange() const { return dealId != 0 || traceId != 0; }
    bool hasPhoto() const { return !photo.isEmpty() || !pickedPhoto.isNull(); }
    // A photo as it is sent: JPEG at full quality, as one line of standard Base64.
    static QString encodedPhoto(const QImage& image) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 100);
        return QString::fromLatin1(jpeg.toBase64());
    }
    // Whether `other` is this deal's car: the same VIN, or no VIN typed yet on either.
    bool sameCarAs(const KeptDeal& other) const {
        return vin.isEmpty() || other.vin.isEmpty() || vin.compare(other.vin, Qt::CaseInsensitive) == 0;
    }
    // Whether `other` holds what this deal holds as entered: customer, car, date, model, photo
    // and the record a change names.
    bool holdsAsEntered(const KeptDeal& other) const {
        return customerName == other.customerName && customerPhone == other.customerPhone &&
               customerId == other.customerId && vin == other.vin &&
               dealDate == other.dealDate && brandid == other.brandid && brandname == other.brandname &&
               seriesid == other.seriesid && seriesname == other.seriesname && specid == other.specid &&
               specname == other.specname && photo == other.photo && dealId == other.dealId &&
               traceId == other.traceId;
    }
    // The same deal as the server's history would show it: customer, car and date.
    bool sameDealAs(const SentDeal& other) const {
        return customerPhone == other.customerPhone && dealDate == other.dealDate &&
               seriesname == other.seriesname && specname == other.specname;
    }
    // Everything the send carried is what the deal holds now: nothing was changed since.
    bool isAsSent(const SentDeal& other) const {
        return sameDealAs(other) && vin == other.vin && SentDeal::digestOf(photo) == other.photoDigest;
    }
    SentDeal asSent(qint64 countBefore) const {
        SentDeal sent{customerName, customerPhone, customerId, vin, dealDate, seriesname, specname,
                      SentDeal::digestOf(photo), countBefore, std::nullopt, std::nullopt};
        return sent;
    }
};
