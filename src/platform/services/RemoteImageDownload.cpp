#include "platform/services/RemoteImageDownload.h"

#include "platform/services/RemoteImageLoader.h"

RemoteImageDownload::RemoteImageDownload(RemoteImageLoader* loader, const QString& key, quint64 waiter)
    : loader_(loader), key_(key), waiter_(waiter) {}

void RemoteImageDownload::cancel() {
    if (loader_) {
        loader_->cancel(key_, waiter_);
    }
    loader_ = nullptr;
}
