#pragma once

#include "com/core/util/AssetSound.h"
#include "com/core/util/InstanceSlot.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace com::hall::control {
class HallMainControl;
}

namespace com::hall::main {

class DevelopmentAlertScene;
class GetFree;
class HallSceneControl;
class LogoPanel;
class PlayerInfo;
class RankTransaction;
class RoomFirstLevel;
class SettingFriend;
class ShopActivity;

// The lobby's main scene: background, logo, player card, the three button bars, the free coins
// and the mode carousel. Once built it finds the music (loaded, in storage, in the package, or
// from the asset host) and lets the controller open the entry's first popups.
class HallScene : public platform::Sprite {
public:
    static constexpr const char* MUSIC_FOLDER = "assets/Dravik_main/assets/audio/hall/";

    // Logs the lobby, then builds at once when the lobby's atlases are loaded, else loads them
    // behind the loading screen first.
    static std::shared_ptr<HallScene> create(const std::shared_ptr<control::HallMainControl>& owner);

    std::shared_ptr<platform::Image> bgI;
    std::shared_ptr<LogoPanel> logoPanel;
    std::shared_ptr<PlayerInfo> playerInfo;
    std::shared_ptr<SettingFriend> settingFriend;
    std::shared_ptr<ShopActivity> shopActivity;
    std::shared_ptr<RankTransaction> rankTransaction;
    std::shared_ptr<GetFree> getFree;
    std::shared_ptr<RoomFirstLevel> roomFirstLevel;
    // The closed-mode notice while it is shown.
    std::shared_ptr<DevelopmentAlertScene> developmentAlertScene;

    bool built() const { return built_; }

    // The closed-mode notice on top of the lobby's widgets (below every popup).
    void showAlertScene(const std::string& text = "", unsigned buttons = 1);
    // Downloads one music file from the asset host into storage and goes on with the walk.
    void startLoadSoundByName(const std::string& name);
    bool loadingMusic() const { return musicDownload_.loading(); }

    const std::shared_ptr<HallSceneControl>& control() const { return control_; }
    void dispose() override;

private:
    void build();
    void startMusic();
    void walkMusic();
    void playWhenLoaded();
    void musicArrived(const std::string& name, const com::core::util::AssetSound::Outcome& out);
    bool refetchDamagedMusic();
    void removeNotice();

    std::weak_ptr<control::HallMainControl> owner_;
    std::shared_ptr<HallSceneControl> control_;
    std::vector<std::string> musicNames_{"bgplay.mp3"};
    std::size_t musicIndex_ = 0;
    std::string musicName_;
    com::core::util::AssetSound musicDownload_;
    bool built_ = false;
};

// Opens the player info from the card's head, changes the head, forwards the room screens and
// shows the closed-mode notice.
class HallSceneControl : public std::enable_shared_from_this<HallSceneControl>,
                         public com::core::util::InstanceSlot<HallSceneControl> {
public:
    explicit HallSceneControl(const std::shared_ptr<HallScene>& scene) : mainScene(scene) {}

    void start();
    // The card's head becomes built-in avatar n ("1".."6"); an unknown number keeps the head.
    void updataHead(const std::string& n);
    void showRoomSecondLevelByType(const std::string& mode);
    void disposeRoomSecondLevel();
    void showAlertScene(const std::string& text = "", unsigned buttons = 1);

    std::weak_ptr<HallScene> mainScene;
};

} // namespace com::hall::main
