#pragma once

#include <QObject>
#include <QPointer>

#include <type_traits>

// A delegate held weakly: a receiver that is a QObject and answers `Protocol`, forgotten when
// it is destroyed.
template <class Protocol> class WeakDelegate {
public:
    template <class Target> void set(Target* target) {
        static_assert(std::is_base_of_v<QObject, Target> && std::is_base_of_v<Protocol, Target>);
        owner_ = target;
        delegate_ = target;
    }

    // The receiver, or nothing when none is set or it is gone.
    Protocol* get() const { return owner_ ? delegate_ : nullptr; }

private:
    QPointer<QObject> owner_;
    Protocol* delegate_ = nullptr;
};
