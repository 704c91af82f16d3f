/*
 * Places a row of tabs side by side and keeps at most one of them selected. init attaches a
 * listener to each collected tab, and a press leads to buttonSelected, which sets currButtonIndex,
 * updates the tabs and then sends the change event.
 */
#include "com/component/GroupButton.h"

#include "com/component/GroupButtonEvent.h"

#include <algorithm>

namespace com::component {

void GroupButton::addButton(const std::shared_ptr<RichButton>& button) {
    if (button) buttons.push_back(button);
}

void GroupButton::init() {
    float x = 0;
    auto me = self<GroupButton>();
    for (auto& tab : buttons) {
        addChild(tab);
        tab->setX(x);
        // With distance 5, tabs 100 and 80 wide stand at x 0 and 105.
        x = tab->x() + tab->width() + float(distance);
        // The raw pointer is only compared, so the listener does not keep its tab alive.
        const RichButton* key = tab.get();
        tab->addEventListener(
            platform::Event::TRIGGERED,
            platform::weakCall(me, [key](GroupButton& row, platform::Event&) { row.buttonSelected(key); }));
    }
}

void GroupButton::buttonSelected(const std::shared_ptr<RichButton>& button) {
    buttonSelected(button.get());
}

void GroupButton::buttonSelected(const RichButton* button) {
    auto it = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b.get() == button; });
    currButtonIndex = it == buttons.end() ? -1 : int(it - buttons.begin());
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (int(i) == currButtonIndex)
            buttons[i]->selected();
        else
            buttons[i]->unSelected();
    }
    // Sent last, so that handlers read the new index.
    dispatchEventWith(GroupButtonEvent::CHANGE);
}

void GroupButton::dispose() {
    buttons.clear();
    Sprite::dispose();
}

} // namespace com::component
