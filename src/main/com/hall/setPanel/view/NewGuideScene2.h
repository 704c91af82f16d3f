#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>

namespace platform {
class Image;
}

namespace com::hall::setPanel::control {
class NewGuideScene2Control;
}

namespace com::hall::setPanel::view {

class NewGuideScene2Step;
class NewGuideScene2Step1;
class NewGuideScene2Step2;
class NewGuideScene2Step3;
class NewGuideScene2Step4;
class NewGuideScene2Step5;
class NewGuideScene2Step6;
class NewGuideScene2Step7;
class NewGuideScene2Step8;
class NewGuideScene2Step9;

// The guide's second scene: a mock table walked through in steps, each shown after a finger
// goes down anywhere. Only the current step exists; the scene starts at step 1.
class NewGuideScene2 : public platform::Sprite {
public:
    static constexpr std::uint32_t kSteps = 9;

    // Background, the step container with step 1, then the control, which listens to touches.
    static std::shared_ptr<NewGuideScene2> create();

    std::shared_ptr<platform::Image> bgI;
    std::shared_ptr<platform::Sprite> contentS;
    std::uint32_t currentIndex = 1;
    // Only the current step's field is set.
    std::shared_ptr<NewGuideScene2Step1> newguideScene2Step1;
    std::shared_ptr<NewGuideScene2Step2> newguideScene2Step2;
    std::shared_ptr<NewGuideScene2Step3> newguideScene2Step3;
    std::shared_ptr<NewGuideScene2Step4> newguideScene2Step4;
    std::shared_ptr<NewGuideScene2Step5> newguideScene2Step5;
    std::shared_ptr<NewGuideScene2Step6> newguideScene2Step6;
    std::shared_ptr<NewGuideScene2Step7> newguideScene2Step7;
    std::shared_ptr<NewGuideScene2Step8> newguideScene2Step8;
    std::shared_ptr<NewGuideScene2Step9> newguideScene2Step9;

    // Replaces step n - 1 by a new step n (n from 2 to 9).
    void showNewguideScene2Step(std::uint32_t n);
    void showNewguideScene2Step2() { showNewguideScene2Step(2); }
    void showNewguideScene2Step3() { showNewguideScene2Step(3); }
    void showNewguideScene2Step4() { showNewguideScene2Step(4); }
    void showNewguideScene2Step5() { showNewguideScene2Step(5); }
    void showNewguideScene2Step6() { showNewguideScene2Step(6); }
    void showNewguideScene2Step7() { showNewguideScene2Step(7); }
    void showNewguideScene2Step8() { showNewguideScene2Step(8); }
    void showNewguideScene2Step9() { showNewguideScene2Step(9); }
    // The step shown now.
    std::shared_ptr<NewGuideScene2Step> currentStep() const;

    const std::shared_ptr<control::NewGuideScene2Control>& control() const { return control_; }
    void dispose() override;

private:
    void build();
    // Empties every step field; gives the step that was shown.
    std::shared_ptr<NewGuideScene2Step> takeStep();
    std::shared_ptr<control::NewGuideScene2Control> control_;
};

} // namespace com::hall::setPanel::view
