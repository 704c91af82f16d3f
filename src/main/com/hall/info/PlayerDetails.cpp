/*
 * Builds the player-info popup: name, head, id and balance on the left, game statistics and the
 * best hand on the right. The figures come from the PlayerDataBase singleton; the left column
 * reads them while it is constructed, the right one gets them through updatePlayerStatistical().
 * Two things may arrive late, a head picture from the web and the card faces, so the popup first
 * shows what it has and a callback completes it. Callbacks that touch a column are bound through
 * self(), which needs the column to be held by a shared pointer. dispose() empties the members,
 * and several methods test for that.
 */
#include "com/hall/info/PlayerDetails.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"

#include "Main.h"
#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/JsonValue.h"
#include "com/core/util/MaskCircle.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/hall/info/ChangeHeadPanle.h"
#include "com/hall/info/PlayerDetailsControl.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Bitmap.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

namespace com::hall::info {

using com::core::FlurryType;
using com::core::ModuleControl;
using com::core::PlayerDataBase;
using com::core::util::TextFormatStyle;
using namespace com::hall::popup;
using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
constexpr float kHead = 130;
constexpr const char* kDefaultHead = "teenpatti_hall_btn_defaultHead";
// A texture every full card atlas holds: present means the faces are loaded.
constexpr const char* kCardMarker = "p_1_1";
constexpr float kCardGap = 12;

bool isWebAddress(const std::string& value) {
    std::string head = value.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// The table's card atlas, loaded once in the background for whoever is waiting for it. Tied to
// the asset manager that loads it: a new run's manager starts afresh.
struct CardAtlas {
    // Set only while a load is under way, so an expired pointer means that none is running. Being
    // weak, it does not keep an old manager alive.
    std::weak_ptr<platform::AssetManager> loadingOn;
    std::vector<std::function<void()>> waiting;
};

// One state shared by all callers, created on first use.
CardAtlas& cardAtlas() {
    static CardAtlas s;
    return s;
}

// Queues a callback to run when the card atlas has finished loading and starts the load if none is
// running. Without a running Main or its asset manager, the callback is dropped.
void whenCardsLoaded(std::function<void()> done) {
    auto root = Main::instance();
    if (!root || !root->asset) return;
    auto& s = cardAtlas();
    // Callbacks queued for another manager are discarded, since that load is not the one to wait
    // for. The test is also true when no load is running; the queue is empty then, so clearing it
    // changes nothing.
    if (s.loadingOn.lock() != root->asset) {
        s.loadingOn.reset();
        s.waiting.clear();
    }
    // Queued before the check below, so the caller that starts the load and those that join it
    // later are served in the same way.
    s.waiting.push_back(std::move(done));
    if (!s.loadingOn.expired()) return;
    if (!Main::queueAtlasGroup(*root->asset, {"teenpatti", {"desk2"}})) {
        platform::trace("PlayerDetails: the card atlas is in neither folder");
        // Nothing will be loaded, so the waiting callbacks are dropped without being called.
        // loadingOn is still empty, and a later call tries again.
        s.waiting.clear();
        return;
    }
    s.loadingOn = root->asset;
    root->asset->loadQueue([](double ratio) {
        // The callback also reports partial progress; only the final report counts.
        if (ratio < 1) return;
        auto& state = cardAtlas();
        // The list is moved out and the state reset before any callback runs. A callback may call
        // whenCardsLoaded() again, and adding to the vector being walked would invalidate the
        // loop. The clear() is there because a moved-from vector has no guaranteed content.
        auto waiting = std::move(state.waiting);
        state.waiting.clear();
        state.loadingOn.reset();
        for (auto& fn : waiting)
            fn();
    });
}
} // namespace

// Shared by this popup and the avatar chooser, so a change here shows in both. The logo's x comes
// to 290, which centres a width of 420 in 1000.
Frame infoFrame() {
    auto frame = makeFrame("closeBtn", "info_bg", "info_close", kFrameTop);
    frame.panel->addChild(picture("info_logo", (1000 - 420) / 2, 0));
    return frame;
}

// Left column.

PlayerIntroduction::PlayerIntroduction() {
    setName("playerIntroduction");
    auto& player = PlayerDataBase::instance();
    // Only the default head is set here. Loading a web picture needs self(), which does not work
    // in a constructor, so the popup calls showHeadValue() afterwards.
    headerI = platform::make<platform::Image>(SharedAssets::texture(kDefaultHead));
    headerI->setName("headerI");
    addChild(headerI);
    auto ring = picture("teenpatti_hall_fc_defaultHead");
    ring->setPosition((kHead - ring->width()) / 2, (kHead - ring->height()) / 2);
    addChild(ring);
    addChild(picture("info_revise", (kHead - 40) / 2, kHead - 30));

    const float nameX = kHead + 18, nameW = 324;
    nickNameT = platform::make<platform::TextInput>(nameW, 52);
    nickNameT->setName("nickNameT");
    nickNameT->setFontSize(36);
    nickNameT->setTextColor(0xFFFFFF);
    nickNameT->setMaxChars(14);
    nickNameT->setText(player.playerName);
    // The name starts as plain text: neither editable nor touchable, with the line under it
    // hidden.
    nickNameT->setEditable(false);
    nickNameT->setTouchable(false);
    nickNameT->setPosition(nameX, 12);
    addChild(nickNameT);
    editnickNameB = button("info_edit", {}, nameX + nameW + 4, 12);
    editnickNameB->setName("editnickNameB");
    addChild(editnickNameB);
    nickNameUnlineI = picture("info_line", nameX, 64);
    nickNameUnlineI->setWidth(nameW);
    nickNameUnlineI->setVisible(false);
    addChild(nickNameUnlineI);
    idT = label(nameW, 36, "ID:" + player.playerId, TextFormatStyle::format_26_FB94C9("left", "center"),
                nameX, 76);
    addChild(idT);

    const float rowY = 250;
    addChild(picture("info_box", 0, rowY));
    addChild(picture("info_golden", 14, rowY + 12));
    // Plain digits of the whole balance: never a fraction, an exponent or separators.
    coinsT = label(280, 70, std::to_string(com::core::util::truncToInt64(player.haveMoney)),
                   TextFormatStyle::format_30_ffffff("left", "center"), 72, rowY);
    addChild(coinsT);
    addMoneyB = button("info_addBtn_up", "info_addBtn_down", 420 - 56 - 7, rowY + 7);
    addMoneyB->setName("addMoneyB");
    addChild(addMoneyB);
}

// Covers a column destroyed without dispose(), so that no download outlives it.
PlayerIntroduction::~PlayerIntroduction() {
    loader_.cancel();
}

// A null texture leaves the current head in place, and after dispose() the call does nothing. The
// size is forced to 130 by 130 each time, because pictures come in different sizes.
void PlayerIntroduction::setHead(std::shared_ptr<platform::Texture> t) {
    if (!t || !headerI) return;
    headerI->setTexture(std::move(t));
    headerI->readjustSize(kHead, kHead);
}

// Shows a stored head value: a single digit for a built-in avatar or a web address for a picture.
// The default head is set first, so any value not recognised, and any picture still loading, shows
// that.
void PlayerIntroduction::showHeadValue(const std::string& value) {
    // Stops an earlier download, whose picture could otherwise arrive late and replace the head
    // set here.
    loader_.cancel();
    setHead(SharedAssets::texture(kDefaultHead));
    if (value.size() == 1) {
        // The stored digit is one less than the texture's number: "3" loads
        // "info_headicon4_130X130". Other single characters, such as "7", keep the default head.
        if (value[0] >= '0' && value[0] <= '5')
            setHead(SharedAssets::texture("info_headicon" + std::to_string(value[0] - '0' + 1) + "_130X130"));
        return;
    }
    if (!isWebAddress(value)) return;
    platform::PictureCallbacks callbacks;
    callbacks.onComplete = platform::weakCall(
        self<PlayerIntroduction>(), [](PlayerIntroduction& p, platform::SurfacePtr surface) {
            auto bitmap = platform::Bitmap::fromSurface(surface.get());
            p.setHead(com::core::util::MaskCircle::circleTexture(bitmap));
        });
    // A picture that cannot be had leaves the default head, without a message.
    callbacks.onError = [](const platform::LoadError&) {};
    loader_.load(value, std::move(callbacks), com::core::util::MaskCircle::avatarLimits());
}

// Takes the avatar's own number, one higher than the stored value: "4" here and "3" in
// showHeadValue() give the same picture. Any other text, including an empty one, leaves the head
// and a running download alone.
void PlayerIntroduction::updateHead(const std::string& n) {
    if (n.size() != 1 || n[0] < '1' || n[0] > '6') return;
    loader_.cancel(); // a late picture must not replace the avatar chosen now
    setHead(SharedAssets::texture("info_headicon" + n + "_130X130"));
}

void PlayerIntroduction::updatenickName(const std::string& text) {
    if (nickNameT) nickNameT->setText(text);
}

void PlayerIntroduction::dispose() {
    // Cancelled before the members go. With headerI and nickNameT null, later calls to setHead()
    // and updatenickName() return without effect.
    loader_.cancel();
    headerI.reset();
    nickNameT.reset();
    editnickNameB.reset();
    nickNameUnlineI.reset();
    idT.reset();
    coinsT.reset();
    addMoneyB.reset();
    Sprite::dispose();
}

// Right column.

PlayerStatistical::PlayerStatistical() {
    setName("playerStatistical");
    setTouchable(false);
    auto bg = picture("info_data_bg");
    // Set before the width: the border outside the grid keeps its size, and only the inside is
    // stretched or squeezed to reach 400.
    bg->setScale9Grid(platform::Rect{40, 40, 380, 350});
    bg->setWidth(400);
    addChild(bg);
    const char* labels[] = {"Win", "Lose", "Rounds", "Win Ratio", "Biggest Hand"};
    // Pointers to the members, so the loop can assign the four value fields. There are five labels
    // but only four values, hence the test on i below; "Biggest Hand" gets card pictures instead
    // of text.
    std::shared_ptr<platform::TextField>* values[] = {&winsT, &defeatT, &roundsT, &oddsT};
    const char* zeros[] = {"0", "0", "0", "0%"};
    for (int i = 0; i < 5; ++i) {
        const float y = 22 + float(i) * 52;
        addChild(label(200, 40, labels[i], TextFormatStyle::format_26_ffffff("left", "center"), 30, y));
        if (i < 4) {
            *values[i] =
                label(160, 40, zeros[i], TextFormatStyle::format_26_FFC822("left", "center"), 220, y);
            addChild(*values[i]);
        }
    }
}

void PlayerStatistical::updatawinsNum(std::int64_t count) {
    winsT->setText(std::to_string(count));
}

void PlayerStatistical::updatadefeatNum(std::int64_t count) {
    defeatT->setText(std::to_string(count));
}

void PlayerStatistical::updataroundsNum(const std::string& text) {
    roundsT->setText(text);
}

void PlayerStatistical::updataoddsNum(const std::string& text) {
    oddsT->setText(text);
}

// Whole percent, rounded half up in integer arithmetic: adding half the divisor before dividing
// does the rounding. 2 wins and 1 loss give (400 + 3) / 6 = 67; 1 win and 7 losses, exactly 12.5,
// give 208 / 16 = 13. Returning early for no rounds avoids dividing by zero.
std::string PlayerStatistical::winRatio(std::int64_t wins, std::int64_t losses) {
    const std::int64_t rounds = wins + losses;
    if (rounds <= 0) return "0%";
    return std::to_string((200 * wins + rounds) / (2 * rounds)) + "%";
}

// Turns a hand such as "1,2;3,4" into texture names, here "p_1_2" and "p_3_4". Pieces without a
// comma are skipped and do not count towards the limit of three.
std::vector<std::string> PlayerStatistical::faceNames(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    // Equality is allowed on purpose: for an empty text, or after a trailing semicolon, substr()
    // at the very end is valid and yields an empty piece, which has no comma and is skipped.
    while (start <= text.size() && out.size() < 3) {
        auto end = text.find(';', start);
        const std::string card =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto comma = card.find(',');
        if (comma != std::string::npos)
            out.push_back("p_" + card.substr(0, comma) + "_" + card.substr(comma + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

void PlayerStatistical::updatabiggestNum(const std::string& text) {
    // Kept for the retry after loading: if the hand changes while the atlas loads, the callback
    // draws the newest one.
    hand_ = text;
    showFaces(true);
}

// Draws the hand from the faces at hand and, if some are missing, may have the atlas loaded and
// run itself again. The second run passes false, so a face still missing then cannot start another
// load.
void PlayerStatistical::showFaces(bool mayLoad) {
    // All images are hidden first, so a shorter hand leaves none of the previous cards visible.
    for (auto& c : cards)
        if (c) c->setVisible(false);
    bool missing = false;
    size_t slot = 0;
    for (const auto& name : faceNames(hand_)) {
        auto t = SharedAssets::optionalTexture(name);
        if (!t) {
            missing = true;
            // The slot does not advance, so the faces found stay packed to the left. At most three
            // names come in, which bounds the slot to 0 to 2.
            continue;
        }
        auto& img = cards[slot];
        if (!img) {
            img = platform::make<platform::Image>(t);
            img->setTouchable(false);
            addChild(img);
        } else {
            img->setTexture(t);
            // A reused image keeps its old size when the texture changes, and the position below
            // depends on the new one.
            img->readjustSize();
        }
        // Faces 80 wide start at x = 30, 122 and 214. The bottom edge is always at 412, whatever
        // the height.
        img->setPosition(30 + float(slot) * (img->width() + kCardGap), 430 - img->height() - 18);
        img->setVisible(true);
        ++slot;
    }
    // Faces of a card atlas not loaded yet; a face the loaded atlas lacks does not exist.
    if (missing && mayLoad && !SharedAssets::hasTexture(kCardMarker))
        whenCardsLoaded(
            platform::weakCall(self<PlayerStatistical>(), [](PlayerStatistical& s) { s.showFaces(false); }));
}

// The popup.

std::shared_ptr<PlayerDetails> PlayerDetails::create() {
    // The view is completed before the control is made, because the control is given the finished
    // view.
    auto view = platform::make<PlayerDetails>();
    view->control_ = PlayerDetailsControl::create(view);
    return view;
}

PlayerDetails::PlayerDetails() {
    setName("PlayerDetails");
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT, FlurryType::FLURRY_INFOACTIVITY);
    lobbyDimmer();
    auto frame = infoFrame();
    closeBtn = frame.close;
    auto p = frame.panel;
    // Inside the frame's title bar (40 high, 8 below the frame's top), clear of its edge and of the
    // corner ornament.
    loginOutB = button("info_logout", {}, 40, kFrameTop + 10);
    loginOutB->setName("loginOutB");
    loginOutB->addChild(label(loginOutB->width(), loginOutB->height(), "Log out",
                              platform::TextFormat("Verdana", 22, 0xFFFFFF)));
    p->addChild(loginOutB);
    playerIntroduction = platform::make<PlayerIntroduction>();
    playerIntroduction->setPosition(28, kFrameTop + 100);
    playerIntroduction->showHeadValue(PlayerDataBase::instance().headUrl); // now held: it may download
    p->addChild(playerIntroduction);
    playerStatistical = platform::make<PlayerStatistical>();
    // Comes to x = 572, which leaves the same margin of 28 on the right as the left column has on
    // its side.
    playerStatistical->setPosition(1000 - 400 - 28, kFrameTop + 100);
    p->addChild(playerStatistical);
    placePanel(p);
    showPanel();
}

// Rounds are not stored but derived: 30 wins and 10 losses show 40 rounds and 75%. Call it only
// while the column exists, before dispose().
void PlayerDetails::updatePlayerStatistical() {
    auto& player = PlayerDataBase::instance();
    const std::int64_t wins = player.allWin, losses = player.allLoss;
    playerStatistical->updatawinsNum(wins);
    playerStatistical->updatadefeatNum(losses);
    playerStatistical->updataroundsNum(std::to_string(wins + losses));
    playerStatistical->updataoddsNum(PlayerStatistical::winRatio(wins, losses));
    playerStatistical->updatabiggestNum(player.bigParr);
}

// After dispose() the column is null and the call has no effect.
void PlayerDetails::updataHaed(const std::string& n) {
    if (playerIntroduction) playerIntroduction->updateHead(n);
}

void PlayerDetails::dispose() {
    // Keeps the popup alive to the end of the function while its members are released.
    auto keep = self();
    killPanelTweens();
    if (control_) control_->clear();
    control_.reset();
    // The avatar chooser opens over this popup; once its instance is cleared, a tap on an avatar
    // there finds no control and is ignored.
    ChangeHeadControl::clearInstance();
    closeBtn.reset();
    loginOutB.reset();
    playerIntroduction.reset();
    playerStatistical.reset();
    LobbyPopup::dispose();
}

} // namespace com::hall::info
