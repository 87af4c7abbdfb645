/*
 * Answers delete requests through a list model of its own, which starts with empty lists and a
 * loader that gives no customers; the model's deleteAnswered signal then ends the waiting prompt.
 */
#include "customers/CustomerDeletion.h"

#include "detail/DetailNotifications.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/NotificationCenter.h"

CustomerDeletion& CustomerDeletion::shareInstance() {
    // Created on first use and never deleted, so the observer stays registered until the process
    // ends.
    static CustomerDeletion* instance = new CustomerDeletion;
    return *instance;
}

CustomerDeletion::CustomerDeletion()
    : model_(new CustomerBookListModel(
          std::make_shared<CustomerBookUIData>(), [] { return QList<CustomerBookEntity>(); }, this)) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kDeleteCustomerNotification, [this](const Notification& note) {
        // Another listener is the customer book, which answers the request itself.
        if (NotificationCenter::defaultCenter().observerCount(kDeleteCustomerNotification) > 1) {
            return;
        }
        if (note.object.canConvert<CustomerBookEntity>()) {
            model_->deleteCustomer(note.object.value<CustomerBookEntity>());
        } else {
            // Without a customer no removal is sent and no answer will come, so the waiting prompt
            // has to be closed here.
            ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
        }
    });
    connect(model_, &CustomerBookListModel::deleteAnswered, this, [](const QString& message) {
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kMessageSeconds, message);
    });
}
