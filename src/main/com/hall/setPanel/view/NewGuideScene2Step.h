#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>

namespace platform {
class Button;
class Image;
} // namespace platform

namespace com::hall::setPanel::view {

// One step of scene 2: the mock table, the veil at the step's alpha over what it dims, what
// the step points out above the veil, and the pointer last. Built once; nothing in it acts
// (the reward step's receive button has no action: its touch is a touch like any other).
class NewGuideScene2Step : public platform::Sprite {
public:
    explicit NewGuideScene2Step(std::uint32_t step);

    std::uint32_t step() const { return step_; }
    // The reward step's receive button (null in the other steps).
    std::shared_ptr<platform::Button> receiveB;
    // The veil, stretched over the stage.
    std::shared_ptr<platform::Image> veilI;

private:
    std::uint32_t step_;
};

class NewGuideScene2Step1 : public NewGuideScene2Step {
public:
    NewGuideScene2Step1() : NewGuideScene2Step(1) {}
};
class NewGuideScene2Step2 : public NewGuideScene2Step {
public:
    NewGuideScene2Step2() : NewGuideScene2Step(2) {}
};
class NewGuideScene2Step3 : public NewGuideScene2Step {
public:
    NewGuideScene2Step3() : NewGuideScene2Step(3) {}
};
class NewGuideScene2Step4 : public NewGuideScene2Step {
public:
    NewGuideScene2Step4() : NewGuideScene2Step(4) {}
};
class NewGuideScene2Step5 : public NewGuideScene2Step {
public:
    NewGuideScene2Step5() : NewGuideScene2Step(5) {}
};
class NewGuideScene2Step6 : public NewGuideScene2Step {
public:
    NewGuideScene2Step6() : NewGuideScene2Step(6) {}
};
class NewGuideScene2Step7 : public NewGuideScene2Step {
public:
    NewGuideScene2Step7() : NewGuideScene2Step(7) {}
};
class NewGuideScene2Step8 : public NewGuideScene2Step {
public:
    NewGuideScene2Step8() : NewGuideScene2Step(8) {}
};
class NewGuideScene2Step9 : public NewGuideScene2Step {
public:
    NewGuideScene2Step9() : NewGuideScene2Step(9) {}
};

} // namespace com::hall::setPanel::view
