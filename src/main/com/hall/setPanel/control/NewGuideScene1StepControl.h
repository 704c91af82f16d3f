#pragma once

#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/PopupWidgets.h"

#include <memory>

namespace com::hall::setPanel::view {
class NewGuideScene1;
class NewGuideScene1Step1;
class NewGuideScene1Step2;
class NewGuideQuizStep;
class NewGuideScene1Step3;
class NewGuideScene1Step4;
} // namespace com::hall::setPanel::view

// The controls of scene 1's steps. Each acts on the scene and the guide its own step lies in,
// never on a later guide.
namespace com::hall::setPanel::control {

class NewGuideScene1Step1Control : public com::core::util::InstanceSlot<NewGuideScene1Step1Control>,
                                   public std::enable_shared_from_this<NewGuideScene1Step1Control> {
public:
    explicit NewGuideScene1Step1Control(std::weak_ptr<view::NewGuideScene1Step1> view)
        : newGuideScene1Step1(std::move(view)) {}
    void listen();
    // Logged, then the guide closes: nothing is sent and no flag changes.
    void skipBTouch();
    void startBTouch();
    void detach();
    std::weak_ptr<view::NewGuideScene1Step1> newGuideScene1Step1;
};

class NewGuideScene1Step2Control : public com::core::util::InstanceSlot<NewGuideScene1Step2Control>,
                                   public std::enable_shared_from_this<NewGuideScene1Step2Control> {
public:
    explicit NewGuideScene1Step2Control(std::weak_ptr<view::NewGuideScene1Step2> view)
        : newGuideScene1Step2(std::move(view)) {}
    void listen();
    // One more settings popup on the help tab, in the lobby's layer beneath the guide.
    void moreBTouch();
    void nextBTouch();
    void detach();
    std::weak_ptr<view::NewGuideScene1Step2> newGuideScene1Step2;
};

// What the two quizzes share: A is wrong, B is right, and the last answer decides.
class NewGuideQuizControl : public std::enable_shared_from_this<NewGuideQuizControl> {
public:
    virtual ~NewGuideQuizControl() = default;
    void answerA();
    void answerB();
    virtual void forward() = 0;

protected:
    explicit NewGuideQuizControl(std::weak_ptr<view::NewGuideQuizStep> view) : quiz_(std::move(view)) {}
    void listenQuiz();
    std::shared_ptr<view::NewGuideScene1> scene() const;
    std::weak_ptr<view::NewGuideQuizStep> quiz_;
};

class NewGuideScene1Step3Control : public NewGuideQuizControl,
                                   public com::core::util::InstanceSlot<NewGuideScene1Step3Control> {
public:
    explicit NewGuideScene1Step3Control(std::weak_ptr<view::NewGuideScene1Step3> view);
    void listen();
    // Next: step 4.
    void forward() override;
    void detach();
    std::weak_ptr<view::NewGuideScene1Step3> newGuideScene1Step3;
};

class NewGuideScene1Step4Control : public NewGuideQuizControl,
                                   public com::core::util::InstanceSlot<NewGuideScene1Step4Control> {
public:
    explicit NewGuideScene1Step4Control(std::weak_ptr<view::NewGuideScene1Step4> view);
    // Sets the neutral face, whatever step 3 ended with, then listens.
    void listen();
    // Enter: scene 2.
    void forward() override;
    void detach();
    std::weak_ptr<view::NewGuideScene1Step4> newGuideScene1Step4;
};

} // namespace com::hall::setPanel::control
