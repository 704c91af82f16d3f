#pragma once

#include "com/component/RichButton.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <vector>

namespace platform {
class Event;
}

namespace com::component {

// A row of tabs with exclusive selection. Collect the tabs with addButton, then init once: the
// tabs are laid out left to right, `distance` apart, and a press selects the pressed tab (also the
// one already selected) before the callers' own "triggered" handlers run. Every selection sends
// "change" (GroupButtonEvent::CHANGE) to the row itself; read currButtonIndex there.
class GroupButton : public platform::Sprite {
public:
    GroupButton() = default;

    std::vector<std::shared_ptr<RichButton>> buttons;
    int currButtonIndex = 0; // -1 after buttonSelected with a tab not in the row
    int distance = 0;

    void addButton(const std::shared_ptr<RichButton>& button);
    void init();
    void buttonSelected(const std::shared_ptr<RichButton>& button);
    void buttonSelected(const RichButton* button);

    void dispose() override;
};

} // namespace com::component
