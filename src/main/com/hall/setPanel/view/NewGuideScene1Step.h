#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace platform {
class Button;
class Image;
} // namespace platform

namespace com::hall::setPanel::control {
class NewGuideScene1Step1Control;
class NewGuideScene1Step2Control;
class NewGuideScene1Step3Control;
class NewGuideScene1Step4Control;
} // namespace com::hall::setPanel::control

namespace com::hall::setPanel::view {

class NewGuideScene1;

// Step 1, the welcome: skip (left) and start (right).
class NewGuideScene1Step1 : public platform::Sprite {
public:
    static std::shared_ptr<NewGuideScene1Step1> create(std::weak_ptr<NewGuideScene1> scene);
    std::shared_ptr<platform::Button> newbie_skipB;
    std::shared_ptr<platform::Button> newbie_startB;
    std::weak_ptr<NewGuideScene1> scene;
    void dispose() override;

private:
    std::shared_ptr<control::NewGuideScene1Step1Control> control_;
};

// Step 2, the hand ranks: the chart, "more" (the help tab beneath the guide) and next.
class NewGuideScene1Step2 : public platform::Sprite {
public:
    static std::shared_ptr<NewGuideScene1Step2> create(std::weak_ptr<NewGuideScene1> scene);
    std::shared_ptr<platform::Button> newbie_moreB;
    std::shared_ptr<platform::Button> newbie_nextB;
    std::weak_ptr<NewGuideScene1> scene;
    void dispose() override;

private:
    std::shared_ptr<control::NewGuideScene1Step2Control> control_;
};

// A quiz: a question, answer A (wrong) and answer B (right), each with its mark, and the
// forward button, shown only while B was the last answer.
class NewGuideQuizStep : public platform::Sprite {
public:
    struct Art {
        const char* talk;  // the speech text at the start
        const char* right; // after a right answer
        const char* question;
        const char* answerA;
        const char* answerB;
        const char* forwardUp;
        const char* forwardDown;
    };

    std::shared_ptr<platform::Button> newbie_tap1_aB;
    std::shared_ptr<platform::Button> newbie_tap1_bB;
    std::shared_ptr<platform::Button> newbie_nextB;
    std::weak_ptr<NewGuideScene1> scene;

    // The wrong mark takes the value, the right mark the opposite; true hides the forward button.
    void updateWrongIVisible(bool visible);
    // The right mark takes the value, the wrong mark the opposite; the forward button shows
    // while the right mark does.
    void updateRightIVisible(bool visible);
    // 1 the wrong-answer text, anything else this quiz's right-answer text.
    void updateNewbie_talk_tap2I(int which);

    bool wrongShown() const;
    bool rightShown() const;
    const std::shared_ptr<platform::Image>& talkImage() const { return talkI_; }

protected:
    void build(const Art& art);

private:
    const Art* art_ = nullptr;
    std::shared_ptr<platform::Image> talkI_, wrongI_, rightI_;
};

// Step 3, the first quiz; its forward button is "next".
class NewGuideScene1Step3 : public NewGuideQuizStep {
public:
    static std::shared_ptr<NewGuideScene1Step3> create(std::weak_ptr<NewGuideScene1> scene);
    void dispose() override;

private:
    std::shared_ptr<control::NewGuideScene1Step3Control> control_;
};

// Step 4, the second quiz; its forward button is "enter", into scene 2.
class NewGuideScene1Step4 : public NewGuideQuizStep {
public:
    static std::shared_ptr<NewGuideScene1Step4> create(std::weak_ptr<NewGuideScene1> scene);
    void dispose() override;

private:
    std::shared_ptr<control::NewGuideScene1Step4Control> control_;
};

} // namespace com::hall::setPanel::view
