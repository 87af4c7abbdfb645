#pragma once

#include <QObject>
#include <QPointer>

// A delegate reference that does not own: when the delegate is a QObject, it reads as null
// once that object is gone. A delegate that is no QObject must outlive the reference.
template <typename T> class WeakDelegate {
public:
    void set(T* delegate) {
        pointer_ = delegate;
        guard_ = dynamic_cast<QObject*>(delegate);
        guarded_ = guard_ != nullptr;
    }
    T* get() const { return guarded_ && !guard_ ? nullptr : pointer_; }

private:
    T* pointer_ = nullptr;
    QPointer<QObject> guard_;
    bool guarded_ = false;
};
