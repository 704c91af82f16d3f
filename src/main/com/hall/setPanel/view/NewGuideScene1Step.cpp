/*
 * Builds the four steps of the first guide scene from pictures and buttons at fixed stage
 * positions. Each create makes the step, stores the weak scene, lays out the content and attaches
 * the control last, so the buttons exist when listen runs. The two quiz steps share one build and
 * differ in their Art table; the update methods then switch the marks, the bubble's text and the
 * forward button after an answer. On dispose the control is detached first.
 */
#include "com/hall/setPanel/view/NewGuideScene1Step.h"

#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/hall/setPanel/control/NewGuideScene1StepControl.h"
#include "com/hall/setPanel/view/DetachControl.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"

#include <cmath>

namespace com::hall::setPanel::view {

using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
// The steps share the stage right of the hostess: x from 460 to 1440.
constexpr float kRightX = 460, kRightWidth = 980;

// A null down name, as for the more button, hands the Button no pressed texture.
std::shared_ptr<platform::Button> button(platform::Sprite& step, const char* name, const char* up,
                                         const char* down, float x, float y) {
    auto b = platform::make<platform::Button>(SharedAssets::texture(up),
                                              down ? SharedAssets::texture(down) : nullptr);
    b->setName(name);
    b->setPosition(x, y);
    step.addChild(b);
    return b;
}

// The hostess's speech bubble with its text picture on it.
std::shared_ptr<platform::Image> speech(platform::Sprite& step, const char* text) {
    // The bubble goes in first so that the text lies over it. The text picture is what is
    // returned, since the quizzes later swap its texture.
    step.add(picture("newbie_talk_bg", 560, 150));
    return step.add(picture(text, 620, 175));
}

// Stores the scene before the caller lays out or attaches anything, so it is there from the
// control's first call.
template <class Step> std::shared_ptr<Step> makeStep(const char* name, std::weak_ptr<NewGuideScene1> scene) {
    auto step = platform::make<Step>();
    step->setName(name);
    step->scene = std::move(scene);
    return step;
}

// Fills the step's own field through the reference before listen runs. The control is then owned
// by a shared_ptr, which shared_from_this depends on.
template <class View, class Control> void attach(View& view, std::shared_ptr<Control>& control) {
    control = std::make_shared<Control>(view.template self<View>());
    control->listen();
}

// In the order of Art's fields: bubble text, text after the right answer, question, answers A and
// B, then the forward button's two states.
const NewGuideQuizStep::Art kQuiz1 = {"newbie_talk_tap2",   "newbie_tap1_right", "newbie_title",
                                      "newbie_tap1_a",      "newbie_tap1_b",     "newbie_nextbtn_up",
                                      "newbie_nextbtn_down"};
const NewGuideQuizStep::Art kQuiz2 = {"newbie_talk_tap3",    "newbie_tap3_right", "newbie_title2",
                                      "newbie_tap2_a",       "newbie_tap2_b",     "newbie_enterbtn_up",
                                      "newbie_enterbtn_down"};
} // namespace

std::shared_ptr<NewGuideScene1Step1> NewGuideScene1Step1::create(std::weak_ptr<NewGuideScene1> scene) {
    auto step = makeStep<NewGuideScene1Step1>("newguideScene1Step1", std::move(scene));
    auto word = step->add(picture("newbie_word", 0, 220));
    // Centred in the area beside the hostess: a picture 500 wide gets x = 460 + (980 - 500) / 2 =
    // 700.
    word->setX(kRightX + (kRightWidth - word->width()) / 2);
    // Skip on the left, start on the right of one row.
    step->newbie_skipB = button(*step, "newbie_skipB", "newbie_skipbtn_up", "newbie_skipbtn_down", 700, 500);
    step->newbie_startB =
        button(*step, "newbie_startB", "newbie_startbtn_up", "newbie_startbtn_down", 980, 500);
    attach(*step, step->control_);
    return step;
}

void NewGuideScene1Step1::dispose() {
    auto keep = self();
    detachControl(control_);
    newbie_skipB.reset();
    newbie_startB.reset();
    Sprite::dispose();
}

std::shared_ptr<NewGuideScene1Step2> NewGuideScene1Step2::create(std::weak_ptr<NewGuideScene1> scene) {
    auto step = makeStep<NewGuideScene1Step2>("newguideScene1Step2", std::move(scene));
    speech(*step, "newbie_talk_tap1");
    // The chart under the bubble; more beside it, next at the bottom.
    auto chart = step->add(picture("newbie_pokerrank", 560, 415));
    step->newbie_moreB = button(*step, "newbie_moreB", "newbie_morebtn", nullptr, 1120, 560);
    step->newbie_nextB = button(*step, "newbie_nextB", "newbie_nextbtn_up", "newbie_nextbtn_down", 1120, 0);
    // Lines up the button's bottom edge with the chart's, which needs the button's height and so
    // follows its creation. A chart 300 high and a button 80 high give y = 415 + 300 - 80 = 635.
    step->newbie_nextB->setY(chart->y() + chart->height() - step->newbie_nextB->height());
    attach(*step, step->control_);
    return step;
}

void NewGuideScene1Step2::dispose() {
    auto keep = self();
    detachControl(control_);
    newbie_moreB.reset();
    newbie_nextB.reset();
    Sprite::dispose();
}

void NewGuideQuizStep::build(const Art& art) {
    // Only the address is kept, and it is read again at an answer, so the table must outlive the
    // step; both tables are namespace constants.
    art_ = &art;
    talkI_ = speech(*this, art.talk);
    auto panel = add(picture("newbie_title_bg", 540, 410));
    auto question = add(picture(art.question, 0, 0));
    question->setPosition(panel->x() + (panel->width() - question->width()) / 2,
                          panel->y() + (panel->height() - question->height()) / 2);
    // A on the left, B on the right, centred under the question.
    newbie_tap1_aB = button(*this, "newbie_tap1_aB", art.answerA, art.answerA, 610, 575);
    wrongI_ = add(picture("newbie_wrong", 0, 0));
    // The mark overlaps the button's top right corner. A button 200 wide at 610, 575 puts it at x
    // = 610 + 200 - 66 = 744 and y = 575 - 24 = 551.
    wrongI_->setPosition(newbie_tap1_aB->x() + newbie_tap1_aB->width() - 66, newbie_tap1_aB->y() - 24);
    newbie_tap1_bB = button(*this, "newbie_tap1_bB", art.answerB, art.answerB, 950, 575);
    rightI_ = add(picture("newbie_right", 0, 0));
    rightI_->setPosition(newbie_tap1_bB->x() + newbie_tap1_bB->width() - 66, newbie_tap1_bB->y() - 24);
    newbie_nextB = button(*this, "newbie_nextB", art.forwardUp, art.forwardDown, 0, 765);
    newbie_nextB->setX(panel->x() + (panel->width() - newbie_nextB->width()) / 2);
    // Hidden directly, because either update method would show one of the two marks.
    wrongI_->setVisible(false);
    rightI_->setVisible(false);
    newbie_nextB->setVisible(false);
}

// The marks are opposites, so false shows the right one. The forward button is only ever hidden
// here; showing it is left to updateRightIVisible.
void NewGuideQuizStep::updateWrongIVisible(bool visible) {
    wrongI_->setVisible(visible);
    rightI_->setVisible(!visible);
    if (visible) newbie_nextB->setVisible(false);
}

// The forward button follows the right mark, so a wrong answer after a right one takes it away
// again.
void NewGuideQuizStep::updateRightIVisible(bool visible) {
    rightI_->setVisible(visible);
    wrongI_->setVisible(!visible);
    newbie_nextB->setVisible(rightI_->visible());
}

// Needs build to have run, for both the picture and art_. The wrong text is the same in both
// quizzes; the right one comes from the step's table.
void NewGuideQuizStep::updateNewbie_talk_tap2I(int which) {
    // The new picture keeps its own size and the bubble's middle.
    const float cx = talkI_->x() + talkI_->width() / 2, cy = talkI_->y() + talkI_->height() / 2;
    // The middle is taken before this line because width and height afterwards are those of the
    // new picture. A text 400 by 100 at 620, 175 has its middle at 820, 225; a new one 301 by 80
    // then goes to floor(669.5) = 669 and 185.
    talkI_->setTexture(SharedAssets::texture(which == 1 ? "newbie_tap1_wrong" : art_->right));
    talkI_->setPosition(std::floor(cx - talkI_->width() / 2), std::floor(cy - talkI_->height() / 2));
}

// False before build as well, when there is no mark yet.
bool NewGuideQuizStep::wrongShown() const {
    return wrongI_ && wrongI_->visible();
}

bool NewGuideQuizStep::rightShown() const {
    return rightI_ && rightI_->visible();
}

std::shared_ptr<NewGuideScene1Step3> NewGuideScene1Step3::create(std::weak_ptr<NewGuideScene1> scene) {
    auto step = makeStep<NewGuideScene1Step3>("newguideScene1Step3", std::move(scene));
    step->build(kQuiz1);
    attach(*step, step->control_);
    return step;
}

void NewGuideScene1Step3::dispose() {
    auto keep = self();
    detachControl(control_);
    Sprite::dispose();
}

std::shared_ptr<NewGuideScene1Step4> NewGuideScene1Step4::create(std::weak_ptr<NewGuideScene1> scene) {
    auto step = makeStep<NewGuideScene1Step4>("newguideScene1Step4", std::move(scene));
    step->build(kQuiz2);
    // This control's listen also sets the hostess's face, so it relies on the scene that makeStep
    // has stored.
    attach(*step, step->control_);
    return step;
}

void NewGuideScene1Step4::dispose() {
    // Letting the control go must not end the step's life before the base dispose has run.
    auto keep = self();
    detachControl(control_);
    Sprite::dispose();
}

} // namespace com::hall::setPanel::view
