#pragma once

#include "platform/Export.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PLATFORM_API platform {

class EventDispatcher;

// An event sent to an EventDispatcher. Bubbling events rise from the target through its
// display-list parents.
class Event {
public:
    // Names used by the platform itself.
    static constexpr const char* TRIGGERED = "triggered";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* TOUCH = "touch";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* EXITING = "exiting";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    explicit Event(std::string type, bool bubbles = false, std::any data = {})
        : type_(std::move(type)), bubbles_(bubbles), data_(std::move(data)) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    const std::any& data() const { return data_; }

    // The object the event was dispatched on, and the one whose listeners run now.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    template <class T> T* targetAs() const { return dynamic_cast<T*>(target_); }

    // Stops the rise after the current object's listeners have all run.
    void stopPropagation() { stopsPropagation_ = true; }
    // Also skips the current object's remaining listeners.
    void stopImmediatePropagation() {
        stopsPropagation_ = true;
        stopsImmediate_ = true;
    }
    bool propagationStopped() const { return stopsPropagation_; }
    bool immediatePropagationStopped() const { return stopsImmediate_; }

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    std::any data_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopsPropagation_ = false;
    bool stopsImmediate_ = false;
};

// Listeners per event type, run in the order they were added. A listener added during a
// dispatch does not see that dispatch; one removed during it is not called any more.
//
// Dispatchers that live in a shared_ptr are kept alive (with every parent on the bubbling
// path) for the whole dispatch, so a handler may remove or dispose its own object.
// A listener must not hold its own object strongly (a cycle that never frees): capture
// a raw pointer to it, or hold it weakly (weakCall).
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Returns an id for removeEventListener.
    int addEventListener(const std::string& type, Listener listener);
    void removeEventListener(int id);
    // All listeners of one type, or of every type when `type` is empty.
    void removeEventListeners(const std::string& type = {});
    bool hasEventListener(const std::string& type) const;

    // Sends `event` to this object's listeners and, if it bubbles, up the parents.
    void dispatchEvent(Event& event);
    void dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

protected:
    // The next object on the bubbling path (display objects return their parent).
    virtual EventDispatcher* bubbleParent() const { return nullptr; }
    // Runs this object's listeners of `event`; used by dispatch and by broadcasts.
    void invokeListeners(Event& event);

private:
    struct Entry {
        int id;
        std::string type;
        std::shared_ptr<Listener> fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> listeners_;
};

} // namespace platform
