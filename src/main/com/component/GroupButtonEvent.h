#pragma once

#include "platform/event/Event.h"

namespace com::component {

// The name of the event a tab row sends after every selection.
class GroupButtonEvent : public platform::Event {
public:
    static constexpr const char* CHANGE = "change";
};

} // namespace com::component
