#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "com/core/LauncherServices.h"
#include "platform/display/Sprite.h"

namespace platform {
class Texture;
class EventDispatcher;
} // namespace platform

namespace launcher {

class AlertSceneClassic;
namespace view {
class UpdateScene;
}
namespace util {
class CurrenLoadServerFile;
}

// The launcher: the start picture, the update check of the main module (download, verify,
// unpack into the storage folder), loading the module, its own alert and update overlay, and
// the services the main module reaches by the name "Dravik". One per process; it lives on the
// overlay stage, in screen pixels.
class Dravik : public platform::Sprite, public com::core::LauncherServices {
public:
    // Where the start-up stands.
    enum class State { Waiting, Checking, Comparing, Downloading, Unpacking, Loading, Running, Stopped };

    static constexpr const char* MODULE_NAME = "Dravik_main";
    static constexpr const char* MODULE_DIR = "assets/Dravik_main";
    static constexpr const char* MODULE_FILE = "Dravik_main.so";
    static constexpr const char* ARCHIVE_FILE = "Dravik_main.zip";
    static constexpr const char* ABNORMAL_UPDATE_TEXT =
        "Abnormal update, please retry or contact support team.";
    static constexpr const char* STORAGE_FULL_TEXT =
        "The game cannot save its update: the device's storage is full or cannot be written. "
        "Free some space and try again.";
    static constexpr const char* DATA_NOT_SAVED_TEXT =
        "The game cannot save its data on this device: the device's storage is full or cannot be "
        "written. Your guest account lasts only until the game is closed.";

    // Makes the launcher, keeps it in `instance` and publishes it under "Dravik". Start-up
    // begins when it is added to the overlay stage.
    static std::shared_ptr<Dravik> create();
    static std::shared_ptr<Dravik> instance();
    ~Dravik() override;

    std::shared_ptr<platform::Sprite> contentLayer;
    std::shared_ptr<platform::Sprite> updateLayer;
    std::string loadModule;

    void showBg();
    void hideBg() override;
    std::shared_ptr<platform::Texture> loading_bg_start() override;

    // Sends "getUpdate"; also the OK action of every launcher alert.
    void checkUpdate();
    void showAlertSceneClassic(const std::string& title, const std::string& content, int buttons = 1,
                               std::function<void()> ok = nullptr, std::function<void()> cancel = nullptr);
    void showUpdateScene();
    void hideUpdateScene();

    void getUpdateCallBack(const platform::Json& reply);
    void show_Dravik_main();
    void chekUpdateShow(std::optional<double> version, const std::string& url);
    void downLoadSuccess(std::string bytes);
    // Storage path: the module file of the storage folder (else the same path of the install
    // folder), its root into contentLayer.
    void loadSwf(const std::string& relativePath);
    void resetLoader();

    // "version" of a config.xml: its number, 0 when empty or missing, none when it is no number;
    // *readable is false when the text is no config.xml at all.
    static std::optional<double> versionIn(std::string_view configXml, bool* readable = nullptr);
    static constexpr std::size_t CONFIG_MAX_BYTES = 64u << 10;

    // The by-name services of the main module.
    void handler_facebookLoginClick(FacebookSuccess success, FacebookFail fail,
                                    FacebookCancel cancel) override;
    void getInAppBillingData(const std::optional<std::vector<std::string>>& ids, BillingDataSuccess success,
                             BillingDataFail fail) override;
    void purchaseConsumable(const std::string& productId, PurchaseSuccess success,
                            PurchaseFail fail) override;
    void consumePurchase(const std::string& productId, const std::string& purchaseToken,
                         ConsumeDone done) override;
    void getOwnedPurchases(OwnedDone done) override;
    void disposeBilling() override;
    void startTimedEventFlurry(const std::string& name) override;
    void endTimedEventFlurry(const std::string& name) override;
    void flurryLogEvent(const std::string& name, const std::optional<platform::Json>& params) override;
    void flurryLogError(const std::string& errorId, const std::string& message) override;
    void endFlurry();

    // For tests and the trace.
    State state() const { return state_; }
    const std::shared_ptr<platform::DisplayObject>& moduleRoot() const { return moduleRoot_; }
    const std::filesystem::path& moduleFile() const { return moduleFile_; }
    bool moduleFromStorage() const { return moduleFromStorage_; }
    const std::shared_ptr<platform::DisplayObject>& startPicture() const { return bg_; }
    const std::shared_ptr<AlertSceneClassic>& alert() const { return alert_; }
    bool alertShown() const;
    const std::shared_ptr<view::UpdateScene>& updateScene() const { return updateScene_; }
    bool updateSceneShown() const;
    const platform::Json& updateDescription() const { return update_; }

private:
    Dravik();
    void onStage();
    void begin();
    bool readSettings();
    bool readServerXml();
    void startupFailed(const std::string& why);
    void relayout();
    bool loadModuleFile(const std::filesystem::path& file, bool intoContent);
    void loadPackaged();
    void loadFailed();
    // The module in place (storage, else packaged), as when no update is due.
    void loadCurrent();
    void dropStorageVersion();
    struct LocalVersion {
        bool found = false;            // a config.xml that reads, in storage or packaged
        std::optional<double> version; // its "version"; none when that is no number
    };
    LocalVersion localVersion() const;
    bool refusedBefore(const std::optional<double>& version, const std::string& url) const;
    bool archiveVersionAccepted(const std::string& bytes);
    void startDownload(const std::string& url);
    void storageFull();
    float screenWidth() const;
    float screenHeight() const;

    std::shared_ptr<platform::DisplayObject> bg_;
    std::shared_ptr<AlertSceneClassic> alert_;
    std::shared_ptr<view::UpdateScene> updateScene_;
    std::shared_ptr<util::CurrenLoadServerFile> loader_;
    std::shared_ptr<platform::DisplayObject> moduleRoot_;
    std::filesystem::path moduleFile_;
    bool moduleFromStorage_ = false;
    platform::Json update_;
    State state_ = State::Waiting;
    bool identityDone_ = false;
    bool idNotKept_ = false;        // the device id of this run cannot be kept on the device
    bool idAlertShown_ = false;     // told once per start
    std::uint64_t updateBytes_ = 0; // room the last downloaded update needs; 0 = not known
    std::optional<double> running_; // the version in place when the download started
    platform::Json refused_;        // the announcement refused in this run
    std::weak_ptr<platform::EventDispatcher> appEvents_;
    int resizeListener_ = 0;
};

} // namespace launcher
