/*
 * Turns the button presses of scene 1's four steps into moves of the guide. Step 1 closes the
 * guide or goes to step 2, step 2 opens the help or goes to step 3, step 3 leads to step 4, and
 * step 4 hands over to scene 2. Steps 3 and 4 share a quiz base for the two answers and differ in
 * where their next button leads. Moves within the scene go through the scene's control, leaving it
 * through the guide's.
 */
#include "com/hall/setPanel/control/NewGuideScene1StepControl.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/setPanel/control/NewGuidePanelControl.h"
#include "com/hall/setPanel/control/NewGuideScene1Control.h"
#include "com/hall/setPanel/view/NewGuidePanel.h"
#include "com/hall/setPanel/view/NewGuideScene1.h"
#include "com/hall/setPanel/view/NewGuideScene1Step.h"
#include "platform/display/Button.h"

namespace com::hall::setPanel::control {

using com::hall::popup::onTriggered;

using com::core::FlurryType;

namespace {
void logEvent(const char* name) {
    com::core::ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT, name);
}

// Null when the scene is gone or has no control, so callers test the result.
std::shared_ptr<NewGuideScene1Control> sceneControl(const std::weak_ptr<view::NewGuideScene1>& scene) {
    auto s = scene.lock();
    return s ? s->control() : nullptr;
}

std::shared_ptr<NewGuidePanelControl> guideControl(const std::weak_ptr<view::NewGuideScene1>& scene) {
    // The temporary from lock() lives to the end of the statement, which keeps the raw pointer
    // valid during of().
    auto guide = view::NewGuidePanel::of(scene.lock().get());
    return guide ? guide->control() : nullptr;
}
} // namespace

void NewGuideScene1Step1Control::listen() {
    setInstance(shared_from_this());
    auto view = newGuideScene1Step1.lock();
    if (!view) return;
    onTriggered(view->newbie_skipB, shared_from_this(), &NewGuideScene1Step1Control::skipBTouch);
    onTriggered(view->newbie_startB, shared_from_this(), &NewGuideScene1Step1Control::startBTouch);
}

void NewGuideScene1Step1Control::skipBTouch() {
    auto view = newGuideScene1Step1.lock();
    if (!view) return;
    logEvent(FlurryType::FLURRY_NEWGUIDEACTIVITY_SKIP_EVENT);
    // The local view keeps the step alive while its own guide is being closed.
    if (auto guide = guideControl(view->scene)) guide->dispose();
}

void NewGuideScene1Step1Control::startBTouch() {
    auto view = newGuideScene1Step1.lock();
    if (!view) return;
    logEvent(FlurryType::FLURRY_NEWGUIDEACTIVITY_START_EVENT);
    if (auto scene = sceneControl(view->scene)) scene->showNewguideScene1Step2();
}

void NewGuideScene1Step1Control::detach() {
    clearInstance(this);
    newGuideScene1Step1.reset();
}

void NewGuideScene1Step2Control::listen() {
    setInstance(shared_from_this());
    auto view = newGuideScene1Step2.lock();
    if (!view) return;
    onTriggered(view->newbie_moreB, shared_from_this(), &NewGuideScene1Step2Control::moreBTouch);
    onTriggered(view->newbie_nextB, shared_from_this(), &NewGuideScene1Step2Control::nextBTouch);
}

void NewGuideScene1Step2Control::moreBTouch() {
    // The lock only tests that the step still exists; the help opens over the lobby hook and the
    // guide does not move on.
    if (newGuideScene1Step2.lock()) com::hall::control::HallHooks::lobby()->showHelpPanel();
}

void NewGuideScene1Step2Control::nextBTouch() {
    auto view = newGuideScene1Step2.lock();
    if (!view) return;
    if (auto scene = sceneControl(view->scene)) scene->showNewguideScene1Step3();
}

void NewGuideScene1Step2Control::detach() {
    clearInstance(this);
    newGuideScene1Step2.reset();
}

std::shared_ptr<view::NewGuideScene1> NewGuideQuizControl::scene() const {
    auto quiz = quiz_.lock();
    return quiz ? quiz->scene.lock() : nullptr;
}

void NewGuideQuizControl::listenQuiz() {
    auto quiz = quiz_.lock();
    if (!quiz) return;
    auto me = shared_from_this();
    onTriggered(quiz->newbie_tap1_aB, me, &NewGuideQuizControl::answerA);
    onTriggered(quiz->newbie_tap1_bB, me, &NewGuideQuizControl::answerB);
    // forward() is the subclass's own, so the same registration leads to step 4 from step 3 and to
    // scene 2 from step 4.
    onTriggered(quiz->newbie_nextB, me, &NewGuideQuizControl::forward);
}

// A is the wrong answer: it shows the wrong mark and sets face 1 and talk picture 1. Neither
// answer moves the guide on; that waits for the next button.
void NewGuideQuizControl::answerA() {
    auto quiz = quiz_.lock();
    if (!quiz) return;
    quiz->updateWrongIVisible(true);
    if (auto s = scene(); s && s->control()) s->control()->updateGirlI(1);
    quiz->updateNewbie_talk_tap2I(1);
}

// B is the right answer, with the right mark, face 2 and talk picture 2.
void NewGuideQuizControl::answerB() {
    auto quiz = quiz_.lock();
    if (!quiz) return;
    quiz->updateRightIVisible(true);
    if (auto s = scene(); s && s->control()) s->control()->updateGirlI(2);
    quiz->updateNewbie_talk_tap2I(2);
}

// The same view is held twice, both times weakly: as a quiz for the shared answer handlers and
// under its own type for this step.
NewGuideScene1Step3Control::NewGuideScene1Step3Control(std::weak_ptr<view::NewGuideScene1Step3> view)
    : NewGuideQuizControl(view), newGuideScene1Step3(view) {}

void NewGuideScene1Step3Control::listen() {
    // shared_from_this() comes from the quiz base and yields the base type, while the instance
    // slot is the subclass's, hence the cast.
    setInstance(std::static_pointer_cast<NewGuideScene1Step3Control>(shared_from_this()));
    listenQuiz();
}

void NewGuideScene1Step3Control::forward() {
    if (!newGuideScene1Step3.lock()) return;
    if (auto s = scene(); s && s->control()) s->control()->showNewguideScene1Step4();
}

void NewGuideScene1Step3Control::detach() {
    clearInstance(this);
    newGuideScene1Step3.reset();
    // Both references have to go: quiz_ stops the answer handlers, the other one stops forward().
    quiz_.reset();
}

NewGuideScene1Step4Control::NewGuideScene1Step4Control(std::weak_ptr<view::NewGuideScene1Step4> view)
    : NewGuideQuizControl(view), newGuideScene1Step4(view) {}

void NewGuideScene1Step4Control::listen() {
    setInstance(std::static_pointer_cast<NewGuideScene1Step4Control>(shared_from_this()));
    // Puts the face back to 1, since a right answer in step 3 leaves it at 2.
    if (auto s = scene(); s && s->control()) s->control()->updateGirlI(1);
    listenQuiz();
}

void NewGuideScene1Step4Control::forward() {
    auto view = newGuideScene1Step4.lock();
    if (!view) return;
    // Despite the method's name this is the guide's control, not the scene's: the call opens scene
    // 2 rather than step 2.
    if (auto guide = guideControl(view->scene)) guide->showNewguideScene1Step2();
}

void NewGuideScene1Step4Control::detach() {
    clearInstance(this);
    newGuideScene1Step4.reset();
    quiz_.reset();
}

} // namespace com::hall::setPanel::control
