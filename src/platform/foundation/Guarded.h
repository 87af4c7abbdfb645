#pragma once

#include <QObject>
#include <QPointer>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

// A callable bound to the lifetime of a context object: it takes the same arguments as the
// callable it wraps and runs it while the context exists; once the context is destroyed (or
// when it was null from the start) a call does nothing. Made with guarded(context, f).
//
// It is for callbacks that may arrive after their owner is gone (a network answer, the end of
// an animation, a result handed back from the background pool), and for the rest of a member
// function that first calls out to code which may delete the object.
//
// Thread rule: call it on the thread the context lives on (the main thread for screens and
// services). The check and the call are not one atomic step, so a destruction on another
// thread can slip in between. A guarded callable handed to a background task is therefore
// called from a block that task sends back with Dispatch::main. Copying, moving and destroying
// it is safe on any thread; make it on the context's thread while the context is alive.
template <typename F> class Guarded {
public:
    Guarded(QObject* context, F f) : context_(context), f_(std::move(f)) {}

    template <typename... Args>
        requires std::invocable<F&, Args...>
    void operator()(Args&&... args) {
        if (context_) {
            std::invoke(f_, std::forward<Args>(args)...);
        }
    }

    template <typename... Args>
        requires std::invocable<const F&, Args...>
    void operator()(Args&&... args) const {
        if (context_) {
            std::invoke(f_, std::forward<Args>(args)...);
        }
    }

private:
    QPointer<QObject> context_;
    F f_;
};

template <typename F> Guarded<std::decay_t<F>> guarded(QObject* context, F&& f) {
    return Guarded<std::decay_t<F>>(context, std::forward<F>(f));
}
