#include "data/sync/CustomerDownloadPage.h"

#include "customers/CustomerBookGroup.h"

namespace {
constexpr int kChanged = 1;
constexpr int kDeleted = 0;
} // namespace

std::optional<CustomerDownloadPage> CustomerDownloadPage::fromGroups(const QJsonArray& groups) {
    const std::optional<QList<CustomerBookGroup>> mapped = CustomerBookGroup::fromJsonArray(groups);
    if (!mapped) {
        return std::nullopt;
    }
    CustomerDownloadPage page;
    for (const CustomerBookGroup& group : *mapped) {
        if (group.updateType != kChanged && group.updateType != kDeleted) {
            continue;
        }
        Customers& target = group.updateType == kChanged ? page.modified : page.deleted;
        for (CustomerBookEntity customer : group.datas) {
            customer.updateType = group.updateType;
            target.append(customer);
            page.changes.append(customer);
        }
    }
    return page;
}
