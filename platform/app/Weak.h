#pragma once

#include "platform/Export.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace PLATFORM_API platform {

// Anything that can be disposed while still referenced says so here; async callbacks
// check it before they touch the target.
class Disposable {
public:
    virtual ~Disposable() = default;
    bool isDisposed() const { return disposed_; }

protected:
    void markDisposed() { disposed_ = true; }
    void clearDisposed() { disposed_ = false; }

private:
    bool disposed_ = false;
};

namespace detail {
template <class T> bool alive(const T& obj) {
    if constexpr (std::is_base_of_v<Disposable, T>)
        return !obj.isDisposed();
    else
        return true;
}
} // namespace detail

// Wraps a callback so that it holds its target weakly: when the target is gone, or
// disposed, the call does nothing. Use it for every asynchronous callback instead of
// capturing a raw `this`.
//   http.post(url, form, weakCall(self, [](Foo& foo, const Reply& r) { foo.onReply(r); }));
template <class T, class F> auto weakCall(const std::shared_ptr<T>& target, F fn) {
    return [w = std::weak_ptr<T>(target), fn = std::move(fn)](auto&&... args) mutable {
        if (auto t = w.lock()) {
            if (detail::alive(*t)) fn(*t, std::forward<decltype(args)>(args)...);
        }
    };
}

template <class T, class F> auto weakCall(const std::weak_ptr<T>& target, F fn) {
    return [w = target, fn = std::move(fn)](auto&&... args) mutable {
        if (auto t = w.lock()) {
            if (detail::alive(*t)) fn(*t, std::forward<decltype(args)>(args)...);
        }
    };
}

} // namespace platform
