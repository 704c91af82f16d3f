#pragma once

#include "platform/display/Sprite.h"

namespace com::hall::setPanel::view {

// The help tab: the chart of the six hand ranks, highest first, down the left column and then
// down the right one; each rank a label picture with its example cards below it. Nothing in
// it takes touches.
class HelpPanel : public platform::Sprite {
public:
    HelpPanel();
};

// The feedback tab: a view with no content.
class FeedbackPanel : public platform::Sprite {
public:
    FeedbackPanel() { setName("feedbackPanel"); }
};

} // namespace com::hall::setPanel::view
