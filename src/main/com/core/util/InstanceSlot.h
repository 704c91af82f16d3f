#pragma once

#include <memory>

namespace com::core::util {

// The one "current instance" slot: the newest object of a kind, held weakly (its owner keeps
// it), so a call through a slot whose object has gone finds nothing. An older object forgets
// itself only while it is still the one held, and never clears a newer one's place. A class may
// use it as a base (its instance(), setInstance and clearInstance are then the class's own) or
// through an alias; Tag tells two slots of one type apart.
template <class T, class Tag = T> class InstanceSlot {
public:
    static std::shared_ptr<T> instance() { return slot().lock(); }
    static void setInstance(const std::shared_ptr<T>& object) { slot() = object; }
    // Forgets `object` when it is still the one held; with none, whatever is held.
    static void clearInstance(const T* object = nullptr) {
        if (!object || slot().lock().get() == object) slot().reset();
    }

private:
    static std::weak_ptr<T>& slot() {
        static std::weak_ptr<T> s;
        return s;
    }
};

} // namespace com::core::util
