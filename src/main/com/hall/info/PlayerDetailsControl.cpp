/*
 * Turns presses on the player-info popup into service requests, lobby calls and changes to the
 * stored player record. Creation wires the listeners and then asks for the statistics; their reply
 * goes into the record first, and the view redraws from there. A nickname can leave through the
 * edit button or the close button, and both take the same blank check and the same rename request.
 * The view is held weakly, so a handler that needs it locks it first and does nothing once it has
 * gone.
 */
#include "com/hall/info/PlayerDetailsControl.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/JsonValue.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/info/PlayerDetails.h"
#include "com/hall/service/HallServices.h"
#include "platform/event/TouchEvent.h"
#include "platform/text/Utf8.h"

namespace com::hall::info {

using com::core::FlurryType;
using com::core::ModuleControl;
using com::core::PlayerDataBase;
using com::hall::control::HallHooks;
using com::hall::service::HttpPlayerInfoData;

namespace {
using Instance = com::core::util::InstanceSlot<PlayerDetailsControl>;

void logEvent(const char* name) {
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT, name);
}

// A request of the player-info service is still under way: a press that would send another is
// ignored, so the later request cannot take over the reply of one the server may have accepted.
bool requestUnderWay() {
    return HttpPlayerInfoData::getInstance()->requestsUnderWay() > 0;
}
} // namespace

PlayerDetailsControl::PlayerDetailsControl(const std::shared_ptr<PlayerDetails>& view)
    : playerDetails(view) {}

std::shared_ptr<PlayerDetailsControl>
PlayerDetailsControl::create(const std::shared_ptr<PlayerDetails>& view) {
    auto control = std::make_shared<PlayerDetailsControl>(view);
    Instance::setInstance(control);
    // Wiring is a step after construction because wire() calls shared_from_this(), which works
    // only once a shared_ptr owns the control.
    control->wire(view);
    auto service = HttpPlayerInfoData::getInstance();
    service->setCallback(view,
                         [](PlayerDetails& v, const com::core::Json& reply) { getInfoBackfun(v, reply); });
    service->getPlayerInfo();
    return control;
}

std::shared_ptr<PlayerDetailsControl> PlayerDetailsControl::instance() {
    return Instance::instance();
}

void PlayerDetailsControl::wire(const std::shared_ptr<PlayerDetails>& view) {
    auto me = shared_from_this();
    using com::hall::popup::onTriggered;
    onTriggered(view->closeBtn, me, &PlayerDetailsControl::onClose);
    onTriggered(view->loginOutB, me, &PlayerDetailsControl::onLogout);
    onTriggered(view->playerIntroduction->addMoneyB, me, &PlayerDetailsControl::onAdd);
    onTriggered(view->playerIntroduction->editnickNameB, me, &PlayerDetailsControl::onEdit);
    auto head = view->playerIntroduction->headerI;
    // The avatar is an image, not a button, so a press is read from touch events: only a touch on
    // it that has ended counts. The listener captures the image as a raw pointer, since a shared
    // one stored in the image's own listener would keep it alive.
    head->addEventListener(
        platform::Event::TOUCH,
        platform::weakCall(me, [h = head.get()](PlayerDetailsControl& c, platform::Event& e) {
            auto& te = static_cast<platform::TouchEvent&>(e);
            if (te.getTouch(h, platform::TouchPhase::Ended)) c.onHead();
        }));
}

void PlayerDetailsControl::getInfoBackfun(PlayerDetails& view, const com::core::Json& reply) {
    auto& player = PlayerDataBase::instance();
    // A reply that is no object, or has no "data", is replaced by a null value, so the three
    // fields are still assigned and the view still refreshed.
    const auto data = reply.is_object() && reply.contains("data") ? reply["data"] : com::core::Json();
    player.allWin = com::core::util::memberInt32(data, "allWin");
    player.allLoss = com::core::util::memberInt32(data, "allLoss");
    player.bigParr = com::core::util::memberText(data, "bigParr");
    view.updatePlayerStatistical();
}

// Decodes one code point at a time, with next() moving i forward, and stops at the first that is
// not blank. An empty name never enters the loop and so counts as blank.
bool PlayerDetailsControl::isBlank(const std::string& name) {
    for (std::size_t i = 0; i < name.size();) {
        const char32_t c = platform::utf8::next(name, i);
        // Besides the Unicode spaces this takes in the zero-width U+200B and U+FEFF, the control
        // characters below 0x20 and DEL. A name made of U+3000 and a space is blank; " a" is not.
        const bool blank = c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
                           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
                           c == 0xFEFF || c < 0x20 || c == 0x7F;
        if (!blank) return false;
    }
    return true;
}

// Putting the stored name back makes a blank input compare equal to the record, so callers see no
// change and send nothing. A name that is not blank is returned as typed, outer spaces included.
std::string PlayerDetailsControl::editedName() {
    auto view = playerDetails.lock();
    const auto& stored = PlayerDataBase::instance().playerName;
    if (!view) return stored;
    auto& input = *view->playerIntroduction->nickNameT;
    if (isBlank(input.text())) input.setText(stored);
    return input.text();
}

void PlayerDetailsControl::onEdit() {
    auto view = playerDetails.lock();
    if (!view) return;
    auto& intro = *view->playerIntroduction;
    // One button does both jobs: the first press opens the input, the next one ends the edit and
    // sends a changed name.
    if (!editing_) {
        logEvent(FlurryType::FLURRY_INFOACTIVITY_CHANGENICKNAME_EVENT);
        editing_ = true;
        intro.nickNameT->setEditable(true);
        intro.nickNameT->setTouchable(true);
        intro.nickNameT->setFocus(true);
        intro.nickNameUnlineI->setVisible(true);
        return;
    }
    const std::string name = editedName();
    const bool changed = name != PlayerDataBase::instance().playerName;
    // Checked before edit mode is left, so an ignored press keeps the input open with the typed
    // text and can be repeated. An unchanged name ends the edit even during a request, because
    // nothing is sent.
    if (changed && requestUnderWay()) return;
    editing_ = false;
    intro.nickNameT->setEditable(false);
    intro.nickNameT->setTouchable(false);
    intro.nickNameUnlineI->setVisible(false);
    if (changed) sendRename(name, false);
}

// Compares names without looking at editing_, so a name typed but not yet confirmed is sent on
// closing too. In that case the popup stays open until the reply hides it.
void PlayerDetailsControl::onClose() {
    auto view = playerDetails.lock();
    if (!view) return;
    const std::string name = editedName();
    if (name == PlayerDataBase::instance().playerName) {
        view->hidePanel();
        return;
    }
    if (requestUnderWay()) return;
    sendRename(name, true);
}

void PlayerDetailsControl::sendRename(const std::string& name, bool closeAfter) {
    // The reply holds no view: the record and the lobby card take the new name even when the
    // popup has gone meanwhile.
    HttpPlayerInfoData::getInstance()->updatePlayerName(
        name, [view = playerDetails, name, closeAfter](const com::core::Json&) {
            // The record changes only here, on the reply; until then the typed name still differs
            // from the stored one.
            PlayerDataBase::instance().playerName = name;
            auto lobby = HallHooks::lobby();
            lobby->updateNickName(name);
            lobby->showFlutterPanel(RENAMED);
            auto v = view.lock();
            // Both tests are needed: a disposed popup can still be locked while something else
            // holds a reference to it.
            if (!v || v->isDisposed()) return;
            v->playerIntroduction->updatenickName(name);
            if (closeAfter) v->hidePanel();
        });
}

void PlayerDetailsControl::onAdd() {
    auto view = playerDetails.lock();
    if (!view) return;
    logEvent(FlurryType::FLURRY_INFOACTIVITY_ADDCOINS_EVENT);
    HallHooks::lobby()->showShopPanel(1);
    view->hidePanel();
}

void PlayerDetailsControl::onLogout() {
    logEvent(FlurryType::FLURRY_INFOACTIVITY_LOGOUT_EVENT);
    auto& player = PlayerDataBase::instance();
    // Both fields are set before the module switch, so they already stand in the record when it
    // begins.
    player.isneedSiginShow = true;
    player.loadBgType = 2;
    HallHooks::lobby()->cutoverGame(com::core::ModuleControl::MODULE_LOGIN);
}

void PlayerDetailsControl::onHead() {
    auto view = playerDetails.lock();
    if (!view) return;
    logEvent(FlurryType::FLURRY_INFOACTIVITY_CHANGEHEAD_EVENT);
    HallHooks::lobby()->showChangeHead();
    // Only hidden, not closed, because updataHead() shows this same popup again after the avatar
    // chooser.
    view->setVisible(false);
}

void PlayerDetailsControl::updataHead(const std::string& n) {
    auto view = playerDetails.lock();
    if (!view || view->isDisposed()) return;
    view->setVisible(true);
    // An empty n brings the popup back with its avatar unchanged.
    if (!n.empty()) view->updataHaed(n);
}

void PlayerDetailsControl::clear() {
    // With the view reference empty, the edit, close, add and avatar handlers return at their lock
    // even if they are still wired.
    playerDetails.reset();
    Instance::clearInstance(this);
}

} // namespace com::hall::info
