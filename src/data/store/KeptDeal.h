#pragma once

#include <QString>

#include <optional>

// A new deal as the salesperson entered it, kept in their own file from its "提交" until the
// server holds it: a session that ends or an app that closes loses none of it. The bill photo is
// kept as it is sent, the Base64 of its JPEG (empty without a photo).
struct KeptDeal {
    qint64 id = 0; // its row; 0 until it is first kept
    QString customerName;
    QString customerPhone;
    QString vin;
    QString dealDate; // "yyyy-MM-dd"
    qint64 brandid = 0;
    QString brandname;
    qint64 seriesid = 0;
    QString seriesname;
    qint64 specid = 0;
    QString specname;
    QString photo;
    // Set while a send of the deal may have been stored (its answer was lost): the total count of
    // the salesperson's deal history read just before that send went out.
    std::optional<qint64> countBefore;
};
