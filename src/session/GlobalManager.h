#pragma once

#include "customers/CustomerBookListModel.h"
#include "customers/CustomerBookUIData.h"
#include "customers/PendingMessageData.h"

#include <QPointer>
#include <QVariant>

#include <memory>

// The data the tabs hand to each other in memory: the pending leads last loaded and the
// customer book's lists. Set and read on the main thread.
class GlobalManager {
public:
    static GlobalManager& shareInstance();

    std::shared_ptr<PendingMessageData> pendingData() const { return pendingData_; }
    void setPendingData(std::shared_ptr<PendingMessageData> data) { pendingData_ = std::move(data); }

    std::shared_ptr<CustomerBookUIData> customerBookUIData() const { return customerBookUIData_; }
    void setCustomerBookUIData(std::shared_ptr<CustomerBookUIData> data) { customerBookUIData_ = std::move(data); }
    // The model that keeps those lists current, for readers that follow its changes; null
    // once the customer-book screen that owns it is gone.
    CustomerBookListModel* customerBookListModel() const { return customerBookListModel_; }
    void setCustomerBookListModel(CustomerBookListModel* model) { customerBookListModel_ = model; }

    // Whether a lead of the pending list has this customer id, compared as numbers (an
    // integer 5 and a floating 5.0 are the same id). No when no list has been loaded.
    bool isCidExistInPendingData(const QVariant& cid) const;

private:
    GlobalManager() = default;

    std::shared_ptr<PendingMessageData> pendingData_;
    std::shared_ptr<CustomerBookUIData> customerBookUIData_;
    QPointer<CustomerBookListModel> customerBookListModel_;
};
