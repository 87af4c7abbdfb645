/*
 * Turns the groups of one reply into lists of customers. fromGroups hands each group to addGroup,
 * which picks the target list by the group's type and maps its entries through customerOf; what
 * fails there becomes a count, a reason and a console warning, not an error for the caller.
 * fitsOnePage only counts, so it can run before any mapping. After mapping, rows equals skipped
 * plus the size of changes.
 */
#include "data/sync/CustomerDownloadPage.h"

#include "data/json/JsonCodec.h"

#include <QJsonObject>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcDownload, "zelvaro.download")

constexpr int kChanged = 1;
constexpr int kDeleted = 0;

// The customer, or nothing with the reason in `error`. The store keys its rows by "cid", so a
// customer without one that is exact is no customer.
std::optional<CustomerBookEntity> customerOf(const QJsonValue& entry, QString* error) {
    if (!entry.isObject()) {
        *error = "expected an object, got " + JsonCodecText::typeName(entry);
        return std::nullopt;
    }
    const QJsonValue cid = entry.toObject().value(QStringLiteral("cid"));
    const std::optional<qint64> id = JsonCodecText::wholeNumber(cid);
    if (!id) {
        *error = "cid is no whole 64-bit number: " + JsonCodecText::describe(cid);
        return std::nullopt;
    }
    if (*id <= 0) {
        *error = "cid is not positive: " + JsonCodecText::describe(cid);
        return std::nullopt;
    }
    if (*id > CustomerDownloadPage::kMaxCid) {
        *error = "cid is beyond the range of ids: " + JsonCodecText::describe(cid);
        return std::nullopt;
    }
    return CustomerBookEntity::fromJson(entry.toObject(), error);
}

} // namespace

CustomerDownloadPage CustomerDownloadPage::fromGroups(const QJsonArray& groups) {
    CustomerDownloadPage page;
    for (const QJsonValue& group : groups) {
        page.addGroup(group);
    }
    return page;
}

bool CustomerDownloadPage::fitsOnePage(const QJsonArray& groups, qsizetype pageSize, QString* why) {
    qsizetype rows = 0;
    for (const QJsonValue& group : groups) {
        // A group that is no object, or whose "data" is no array, reads as empty and adds 0.
        // Groups of 120 and 90 rows make 210, too many for a page size of 200.
        rows += group.toObject().value(QStringLiteral("data")).toArray().size();
    }
    if (rows > pageSize) {
        *why = QStringLiteral("holds %1 rows, more than %2").arg(rows).arg(pageSize);
        return false;
    }
    return true;
}

void CustomerDownloadPage::addGroup(const QJsonValue& group) {
    const QJsonObject object = group.toObject();
    const QJsonArray data = object.value(QStringLiteral("data")).toArray();
    // Counted before the type is checked, because CustomerDownloadRun::append judges by this
    // number whether a page came back full or empty.
    rows += data.size();
    const std::optional<qint64> type = JsonCodecText::wholeNumber(object.value(QStringLiteral("updatetype")));
    if (!type || (*type != kChanged && *type != kDeleted)) {
        skipped += data.size();
        skipReasons.append(QStringLiteral("group passed over, updatetype %1 with %2 customers")
                               .arg(JsonCodecText::describe(object.value(QStringLiteral("updatetype"))))
                               .arg(data.size()));
        qCWarning(lcDownload).noquote() << skipReasons.last();
        return;
    }
    Customers& target = *type == kChanged ? modified : deleted;
    for (qsizetype i = 0; i < data.size(); ++i) {
        QString error;
        std::optional<CustomerBookEntity> customer = customerOf(data.at(i), &error);
        if (!customer) {
            ++skipped;
            // The number is the entry's place within its own group, counted from 0, so two groups
            // can report the same one.
            skipReasons.append(QStringLiteral("customer %1 skipped: %2").arg(i).arg(error));
            qCWarning(lcDownload).noquote() << skipReasons.last();
            continue;
        }
        // Set before both appends, since each list stores its own copy and the run tells rows
        // apart by updateType and cid.
        customer->updateType = int(*type);
        target.append(*customer);
        changes.append(*customer);
    }
}
