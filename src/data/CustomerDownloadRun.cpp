#include "data/CustomerDownloadRun.h"

#include "customers/CustomerBookGroup.h"

namespace {
constexpr int kChanged = 1;
constexpr int kDeleted = 0;
} // namespace

bool CustomerDownloadRun::gather(const QJsonArray& groups) {
    const std::optional<QList<CustomerBookGroup>> mapped = CustomerBookGroup::fromJsonArray(groups);
    if (!mapped) {
        return false;
    }
    for (const CustomerBookGroup& group : *mapped) {
        if (group.updateType != kChanged && group.updateType != kDeleted) {
            continue;
        }
        Customers& target = group.updateType == kChanged ? fullAmountUpdateModifyDatas : fullAmountUpdateDeleteDatas;
        for (CustomerBookEntity customer : group.datas) {
            customer.updateType = group.updateType;
            target.append(customer);
            if (pull) {
                pullDownloadedDatas.append(customer);
            }
        }
    }
    return true;
}

double CustomerDownloadRun::progress() const { return double(pageindex) / double(pagecount); }
