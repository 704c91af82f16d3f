#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace platform {
class Image;
}

namespace com::hall::setPanel::control {
class NewGuideScene1Control;
}

namespace com::hall::setPanel::view {

class NewGuideScene1Step1;
class NewGuideScene1Step2;
class NewGuideScene1Step3;
class NewGuideScene1Step4;

// The guide's first scene: the hostess beside four button-driven steps (welcome, hand ranks,
// two quizzes). Only the current step exists.
class NewGuideScene1 : public platform::Sprite {
public:
    // Background, hostess (neutral face), the step container with step 1, then the control.
    static std::shared_ptr<NewGuideScene1> create();

    std::shared_ptr<platform::Image> bgI;
    std::shared_ptr<platform::Image> girlI;
    std::shared_ptr<platform::Sprite> contentS;
    std::shared_ptr<NewGuideScene1Step1> newguideScene1Step1;
    std::shared_ptr<NewGuideScene1Step2> newguideScene1Step2;
    std::shared_ptr<NewGuideScene1Step3> newguideScene1Step3;
    std::shared_ptr<NewGuideScene1Step4> newguideScene1Step4;

    void showNewguideScene1Step2();
    void showNewguideScene1Step3();
    void showNewguideScene1Step4();
    // 1 the neutral face, anything else the smile.
    void updateGirlI(int face);

    const std::shared_ptr<control::NewGuideScene1Control>& control() const { return control_; }
    void dispose() override;

private:
    void build();
    // Removes and disposes the step shown now.
    void dropStep();
    std::shared_ptr<control::NewGuideScene1Control> control_;
};

} // namespace com::hall::setPanel::view
