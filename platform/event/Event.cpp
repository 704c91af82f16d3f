/*
 * Keeps listeners as shared entries and delivers events to them, first on the target and then, for
 * bubbling events, on each parent in turn. Dispatch works from snapshots of both the parent path
 * and each object's matching listeners, so handlers can change either. The removed flag on an
 * entry links the two sides: it tells a running snapshot to skip a listener that has since left
 * the list.
 */
#include "platform/event/Event.h"

#include <algorithm>

namespace platform {
namespace {
// One counter serves all dispatchers, so an id taken from one does not match a listener of
// another.
int gNextListenerId = 1;
}

int EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    int id = gNextListenerId++;
    listeners_.push_back(
        std::make_shared<Entry>(Entry{id, type, std::make_shared<Listener>(std::move(listener))}));
    return id;
}

void EventDispatcher::removeEventListener(int id) {
    // Erasing alone would not be enough: a dispatch in progress holds the entry in its own
    // snapshot and looks at this flag.
    for (auto& e : listeners_)
        if (e->id == id) e->removed = true;
    std::erase_if(listeners_, [id](const auto& e) { return e->id == id; });
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    for (auto& e : listeners_)
        if (type.empty() || e->type == type) e->removed = true;
    std::erase_if(listeners_, [](const auto& e) { return e->removed; });
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    // An empty type is no wildcard here, unlike in removeEventListeners.
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& e) { return e->type == type; });
}

void EventDispatcher::invokeListeners(Event& event) {
    // Snapshot, so that listeners may add and remove listeners (or dispose us) safely.
    std::vector<std::shared_ptr<Entry>> now;
    for (auto& e : listeners_)
        if (e->type == event.type()) now.push_back(e);
    if (now.empty()) return;
    auto keep = weak_from_this().lock();
    event.currentTarget_ = this;
    for (auto& e : now) {
        if (e->removed) continue;
        auto fn = e->fn; // the listener may remove itself while it runs
        (*fn)(event);
        if (event.stopsImmediate_) break;
    }
}

void EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    // Clearing both flags lets the same event object be dispatched again after a listener stopped
    // it.
    event.stopsPropagation_ = false;
    event.stopsImmediate_ = false;
    // The path is fixed when the dispatch starts and held strongly until it ends.
    std::vector<EventDispatcher*> path{this};
    std::vector<std::shared_ptr<EventDispatcher>> hold;
    // The lock gives null for a dispatcher that no shared_ptr owns; it still gets the event but is
    // not kept alive.
    if (auto self = weak_from_this().lock()) hold.push_back(std::move(self));
    if (event.bubbles()) {
        for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) {
            path.push_back(p);
            if (auto s = p->weak_from_this().lock()) hold.push_back(std::move(s));
        }
    }
    for (EventDispatcher* d : path) {
        d->invokeListeners(event);
        if (event.stopsPropagation_) break;
    }
    event.currentTarget_ = nullptr;
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
    Event e(type, bubbles, std::move(data));
    dispatchEvent(e);
}

} // namespace platform
