#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Image;
class Texture;
} // namespace platform

// Small helpers the lobby's screens share.
namespace com::hall::util {

// The most rows a lobby list builds from one reply. Servers send a few dozen at most; every row is
// built at once (pictures, texts), so a reply of thousands of entries would take the frame thread
// for seconds and a gigabyte of memory. Entries past it are not shown.
constexpr std::size_t kMaxListRows = 100;

// Thousands separators for a balance: a comma after every digit that is followed, up to the end of
// the text, by digits only and by a non-zero multiple of three of them. Only the trailing digits are
// grouped: "1234567" -> "1,234,567", "-1234" -> "-1,234"; "12.345", "abc" and "" stay as they are.
std::string groupDigits(std::string_view text);

// Seconds as HH:MM:SS, each part with a leading "0" below 10; hours keep all their digits
// (360000 -> "100:00:00"). Negative values count as 0.
std::string clockText(std::int64_t seconds);

// A balance of the player record as decimal text, fraction cut ("0" for none).
std::string amountText(double amount);

// Logs an analytics event through the launcher bridge.
void logEvent(const char* name);

// The static `instance` of a screen's control: the newest control, held weakly (its view owns
// it), and cleared by a view only while it is still that view's control.
template <class T> class InstanceSlot {
public:
    static std::shared_ptr<T> get() { return slot().lock(); }
    static void set(const std::shared_ptr<T>& control) { slot() = control; }
    static void reset() { slot().reset(); }
    // Forgets `control` when it is still the instance.
    static void clear(const T* control) {
        if (slot().lock().get() == control) slot().reset();
    }

private:
    static std::weak_ptr<T>& slot() {
        static std::weak_ptr<T> s;
        return s;
    }
};

// The same as a base class: the control becomes its class's instance once it is owned and
// forgets it when its view goes (only if it is still the instance).
template <class T> class NewestInstance {
public:
    static std::shared_ptr<T> instance() { return InstanceSlot<T>::get(); }

protected:
    static void becomeInstance(const std::shared_ptr<T>& control) { InstanceSlot<T>::set(control); }
    static void forgetInstance(const T* control) { InstanceSlot<T>::clear(control); }
};

// A control's instance() and clearInstance() over its InstanceSlot; the control sets it once it is
// owned (setInstance from its start).
template <class T> class WithInstance : public std::enable_shared_from_this<T> {
public:
    static std::shared_ptr<T> instance() { return InstanceSlot<T>::get(); }
    static void clearInstance(const T* control) { InstanceSlot<T>::clear(control); }

protected:
    void setInstance() { InstanceSlot<T>::set(this->shared_from_this()); }
};

} // namespace com::hall::util
