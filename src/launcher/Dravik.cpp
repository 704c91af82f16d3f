/*
 * Brings the application from the first frame to a running main module, then serves that module.
 * onStage() builds the layers and begin() reads the settings and server.xml; checkUpdate() asks
 * the server for the announced module, and chekUpdateShow() compares it with the local config.xml
 * and either loads what is in place or downloads. A download is verified, unpacked into storage
 * and loaded by downLoadSuccess(). state_ records the step, update_ the announcement and running_
 * the local version that later steps compare with. startupFailed(), storageFull() and loadFailed()
 * stop the sequence with an alert whose OK enters it again.
 */
#include "Dravik.h"

#include "AlertSceneClassic.h"
#include "com/core/BaseConfig.h"
#include "com/core/PlayerDataBase.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/app/ModuleLoader.h"
#include "platform/app/Settings.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"
#include "platform/crypto/Ed25519.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/io/Xml.h"
#include "platform/media/Sound.h"
#include "platform/render/Texture.h"
#include "service/http/HttpGetUpdateData.h"
#include "util/DeviceId.h"
#include "util/FaceBook.h"
#include "util/FlurryStatistics.h"
#include "util/InAppBilling.h"
#include "util/LauncherAssets.h"
#include "util/LoadServerFile.h"
#include "util/ModuleInstaller.h"
#include "util/ModuleManifest.h"
#include "util/StorageCheck.h"
#include "util/UpdateDescription.h"
#include "view/UpdateScene.h"

namespace launcher {

using com::core::BaseConfig;
using platform::Files;
using platform::trace;

namespace {
// A weak pointer, so this slot does not keep the launcher alive, and a function-local static, so
// it is constructed on first use whatever the order of static initialisation.
std::weak_ptr<Dravik>& instanceSlot() {
    static std::weak_ptr<Dravik> slot;
    return slot;
}

// The result is relative because the same layout is looked up under both the storage folder and
// the install folder.
std::string moduleRelative(const char* file) {
    return std::string(Dravik::MODULE_DIR) + "/" + file;
}

// The announcement an archive was refused for, kept so that later starts do not fetch it again.
constexpr const char* REFUSED_FILE = "update-refused.json";

// The three values together identify an announcement. refusedBefore() compares the whole object,
// so the same version with another url or signature counts as a new one and is fetched.
platform::Json announcementOf(const std::optional<double>& version, const std::string& url,
                              const std::string& sig) {
    return platform::Json{
        {"ver", version ? platform::Json(*version) : platform::Json()}, {"url", url}, {"sig", sig}};
}

std::string versionText(const std::optional<double>& v) {
    return v ? platform::jsonToText(platform::Json(*v)) : std::string("none");
}
} // namespace

// There are three outcomes: no XML or no data element gives no value and readable = false; a blank
// version gives 0, so that an announced 1 is already newer; other text goes through the number
// conversion. Callers need readable to tell a damaged file from one that merely holds no usable
// number.
std::optional<double> Dravik::versionIn(std::string_view configXml, bool* readable) {
    auto doc = platform::xmlParse(configXml);
    if (readable) *readable = doc && doc->child("data");
    if (!doc || !doc->child("data")) return std::nullopt;
    auto data = doc->child("data");
    trace("config.xml platform: " + platform::xmlChildText(data, "platform"));
    std::string text = platform::xmlChildText(data, "version");
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return 0.0;
    return platform::jsonToNumber(platform::Json(text));
}

// The version file of what runs now: the storage copy, else the packaged one. A copy that does
// not read (damaged, a folder, a FIFO) counts as absent.
Dravik::LocalVersion Dravik::localVersion() const {
    const std::string relative = moduleRelative("config.xml");
    // Storage comes first because an update is unpacked there; the packaged copy counts only when
    // the storage one is absent or does not read.
    for (bool storage : {true, false}) {
        auto path = storage ? Files::storagePath(relative) : Files::installPath(relative);
        if (!path) continue;
        Files::ReadFailure why = Files::ReadFailure::None;
        auto text = Files::readAll(*path, CONFIG_MAX_BYTES, &why);
        // A missing file is an ordinary case, such as storage before the first update, so it is
        // skipped without a trace; the other failures are traced below.
        if (!text && why == Files::ReadFailure::Missing) continue;
        bool readable = false;
        // readable stays false when there was no text to parse, so a failed read and bad XML share
        // the branch below.
        auto version = text ? versionIn(*text, &readable) : std::nullopt;
        if (!readable) {
            trace(std::string("launcher: the ") + (storage ? "storage" : "install") +
                  " config.xml does not read (" + (text ? "not XML" : Files::toString(why)) +
                  "); taken as absent");
            continue;
        }
        return {true, version};
    }
    // With found = false, chekUpdateShow() downloads even when the announcement carries no
    // version.
    return {false, std::nullopt};
}

std::shared_ptr<Dravik> Dravik::create() {
    auto d = std::shared_ptr<Dravik>(new Dravik());
    instanceSlot() = d;
    LauncherServices::publish(d);
    // The listener belongs to the launcher itself, so a shared pointer in it would form a cycle
    // and the launcher would never be freed. The tests for Waiting and for a missing contentLayer
    // keep a second arrival on the stage from building the layers again.
    d->addEventListener(platform::Event::ADDED_TO_STAGE, [w = std::weak_ptr<Dravik>(d)](platform::Event&) {
        if (auto self = w.lock(); self && self->state_ == State::Waiting && !self->contentLayer)
            self->onStage();
    });
    return d;
}

std::shared_ptr<Dravik> Dravik::instance() {
    return instanceSlot().lock();
}

Dravik::Dravik() {
    setName("Dravik");
    // Stage settings: top-left, no scaling, full-screen interactive, touch points, kept awake and
    // landscape are the application's (see main.cpp); the launcher only keeps the screen awake.
    platform::Device::setKeepAwake(true);
}

// The resize listener sits in the application's dispatcher, not in the launcher, so it has to be
// taken out here. The weak pointer covers a dispatcher that was destroyed first.
Dravik::~Dravik() {
    if (auto ev = appEvents_.lock(); ev && resizeListener_) ev->removeEventListener(resizeListener_);
}

// Off the stage there is no stage size yet, so the device's screen size stands in; screenHeight()
// does the same.
float Dravik::screenWidth() const {
    if (auto* s = stage()) return s->stageWidth();
    return float(platform::Device::screenWidth());
}

float Dravik::screenHeight() const {
    if (auto* s = stage()) return s->stageHeight();
    return float(platform::Device::screenHeight());
}

// The order of adding is the drawing order: updateLayer lies over contentLayer, and alerts, added
// to the launcher later, lie over both. begin() comes last because its failures show an alert and
// its success can lead to the update scene, which needs updateLayer.
void Dravik::onStage() {
    contentLayer = platform::make<platform::Sprite>();
    contentLayer->setName("contentLayer");
    addChild(contentLayer);
    updateLayer = platform::make<platform::Sprite>();
    updateLayer->setName("updateLayer");
    updateLayer->setVisible(false);
    addChild(updateLayer);
    showBg();
    if (auto* app = platform::Application::current()) {
        auto ev = app->events().shared_from_this();
        appEvents_ = ev;
        resizeListener_ = ev->addEventListener(
            platform::Event::RESIZE,
            platform::weakCall(self<Dravik>(), [](Dravik& d, platform::Event&) { d.relayout(); }));
        // This listener captures nothing of the launcher, so the destructor does not have to
        // remove it.
        app->events().addEventListener(platform::Event::EXITING,
                                       [](platform::Event&) { trace("launcher: exiting"); });
    }
    begin();
}

// May run several times, since the OK of a startup failure calls it again. Both files are then
// read anew, while identityDone_ limits the device identity, analytics and loader set-up to the
// first run that gets past the settings. The settings must come first because they supply the
// analytics keys that are in place when initFlurry() runs.
void Dravik::begin() {
    if (!readSettings()) return;
    if (!identityDone_) {
        identityDone_ = true;
        idNotKept_ = !util::DeviceId::generateOnlyID();
        util::FlurryStatistics::getInstance().initFlurry();
        com::core::PlayerDataBase::instance();
        BaseConfig::contentWidth = std::int32_t(screenWidth());
        BaseConfig::contentHeight = std::int32_t(screenHeight());
        // The cast to double avoids an integer division. A screen of 1920 x 1080 gives 1920 / 1440
        // = 1.33 across and 1080 / 900 = 1.2 down, so the two factors may differ.
        BaseConfig::gameHallScaleX = double(BaseConfig::contentWidth) / BaseConfig::stageWidth;
        BaseConfig::gameHallScaleY = double(BaseConfig::contentHeight) / BaseConfig::stageHeight;
        loader_ = std::make_shared<util::CurrenLoadServerFile>();
        // Both callbacks have to be set before startDownload() uses the loader: one takes the
        // finished archive, the other starts the whole check again, not just the transfer.
        loader_->callback = platform::weakCall(
            self<Dravik>(), [](Dravik& d, std::string bytes) { d.downLoadSuccess(std::move(bytes)); });
        loader_->okBtnCallBack = platform::weakCall(self<Dravik>(), [](Dravik& d) { d.checkUpdate(); });
    }
    // server.xml has to be read before the next steps: it fills faceBookID ahead of initFB() and
    // the platform name that checkUpdate() sends.
    if (!readServerXml()) return;
    util::FaceBook::getInstance()->initFB();
    if (idNotKept_ && !idAlertShown_) {
        // Before the update check, so that no later alert or the module covers it; OK goes on.
        idAlertShown_ = true;
        showAlertSceneClassic("Message", DATA_NOT_SAVED_TEXT, 1,
                              platform::weakCall(self<Dravik>(), [](Dravik& d) { d.checkUpdate(); }));
        return;
    }
    checkUpdate();
}

// On failure the alert is already up when this returns false, so begin() only has to stop;
// readServerXml() works the same way.
bool Dravik::readSettings() {
    auto load = platform::Settings::loadInstalled();
    if (!load) {
        trace("launcher: settings.json: " + load.message());
        startupFailed("settings");
        return false;
    }
    // One key from the settings serves both stores. It is copied before the settings are moved
    // away below.
    BaseConfig::flurryIosId = load.settings->analyticsKey;
    BaseConfig::flurrAndroidyId = load.settings->analyticsKey;
    platform::Settings::setCurrent(std::move(*load.settings));
    return true;
}

bool Dravik::readServerXml() {
    auto path = Files::installPath("server.xml");
    // This text is what the trace shows when the file is absent, because xmlLoadFile is then not
    // called and sets no error.
    std::string error = "missing";
    auto doc = path && Files::isFile(*path) ? platform::xmlLoadFile(*path, &error) : nullptr;
    if (!doc || !doc->child("data")) {
        trace("launcher: server.xml: " + (doc ? std::string("no data element") : error));
        startupFailed("server.xml");
        return false;
    }
    auto data = doc->child("data");
    BaseConfig::platform = platform::xmlChildText(data, "platform");
    BaseConfig::faceBookID = platform::xmlChildText(data, "facebook");
    BaseConfig::httpUrl = platform::xmlChildText(data, "httpUrl");
    BaseConfig::httpUrlDebug = platform::xmlChildText(data, "httpUrlDebug");
    trace("server.xml platform: " + BaseConfig::platform);
    trace("server.xml version: " + platform::xmlChildText(data, "version"));
    return true;
}

// A broken package cannot go on; the alert's OK reads the files again.
void Dravik::startupFailed(const std::string& why) {
    // Stopped is neither Running nor Loading, so checkUpdate() is not turned away when the retry
    // reaches it.
    state_ = State::Stopped;
    showAlertSceneClassic(
        "Message", std::string(service::http::HttpDataBaseDravik::ERROR_REPLY_TEXT) + "\nClick to try again.",
        1, platform::weakCall(self<Dravik>(), [](Dravik& d) { d.begin(); }));
}

// The alert and the update scene are made on first use and the background is dropped by hideBg(),
// so each may be absent. The module's root is not resized here.
void Dravik::relayout() {
    const float w = screenWidth(), h = screenHeight();
    if (bg_) {
        bg_->setWidth(w);
        bg_->setHeight(h);
    }
    if (updateScene_) updateScene_->layout(w, h);
    if (alert_) alert_->layout(w, h);
}

void Dravik::showBg() {
    if (!bg_) {
        if (auto t = loading_bg_start()) {
            auto img = platform::make<platform::Image>(t);
            img->setSmoothing(true);
            bg_ = img;
        } else {
            // One pixel is enough, since the width and height set below stretch it over the
            // screen.
            bg_ = platform::make<platform::Quad>(1, 1, 0x1a0a14); // the picture is missing from the package
        }
        bg_->setName("loading_bg_start");
        bg_->setWidth(screenWidth());
        bg_->setHeight(screenHeight());
    }
    bg_->setVisible(true);
    // Index 0 keeps the background under a module root that is added to the same layer.
    if (contentLayer && !bg_->parent()) contentLayer->addChildAt(bg_, 0);
}

// Dropping the pointer, not only hiding the picture, gives up the launcher's hold on it; a later
// showBg() builds a new one.
void Dravik::hideBg() {
    if (!bg_) return;
    bg_->setVisible(false);
    bg_->removeFromParent();
    bg_.reset();
}

std::shared_ptr<platform::Texture> Dravik::loading_bg_start() {
    return util::LauncherAssets::texture("loading_bg_start.jpg");
}

bool Dravik::alertShown() const {
    // alert_ is kept after it is closed, so only its parent tells whether it is on display.
    return alert_ && alert_->parent() == this;
}

bool Dravik::updateSceneShown() const {
    return updateLayer && updateLayer->visible() && updateScene_;
}

// One alert object serves every message. A new showing replaces the actions of one still open, so
// the earlier OK or cancel action will not run.
void Dravik::showAlertSceneClassic(const std::string& title, const std::string& content, int buttons,
                                   std::function<void()> ok, std::function<void()> cancel) {
    if (!alert_) alert_ = platform::make<AlertSceneClassic>();
    // The count goes up before the new actions are stored, so that a click belonging to the
    // previous showing can be told from one meant for this one.
    alert_->nextShowing();
    alert_->okCallBack = std::move(ok);
    alert_->cancelCallBack = std::move(cancel);
    addChild(alert_); // topmost; one already shown is brought up
    alert_->layout(screenWidth(), screenHeight());
    alert_->initBtns(buttons);
    alert_->setTitleText(title);
    alert_->setContentText(content);
    trace("launcher alert: " + content);
}

// The scene is made once and kept, and hideUpdateScene() only hides its layer. It is laid out at
// each showing to match the current screen size.
void Dravik::showUpdateScene() {
    if (!updateLayer) return;
    if (!updateScene_) {
        updateScene_ = platform::make<view::UpdateScene>();
        updateLayer->addChild(updateScene_);
    }
    updateScene_->layout(screenWidth(), screenHeight());
    updateLayer->setVisible(true);
}

void Dravik::hideUpdateScene() {
    if (updateLayer) updateLayer->setVisible(false);
}

// Reached from begin(), from alert buttons and from the loader's OK. While a module is loading or
// running the call does nothing, so a late retry cannot start a second update under it. Otherwise
// the loader is cancelled first, so that an earlier transfer does not run beside the new check.
void Dravik::checkUpdate() {
    if (state_ == State::Running || state_ == State::Loading) return;
    if (loader_) loader_->cancel();
    state_ = State::Checking;
    service::http::HttpGetUpdateData::getInstance()->getUpdate(
        BaseConfig::platform, platform::weakCall(self<Dravik>(), [](Dravik& d, const platform::Json& reply) {
            d.getUpdateCallBack(reply);
        }));
}

// For an unreadable reply the request object shows the alert and state_ stays Checking, which
// still lets checkUpdate() run again.
void Dravik::getUpdateCallBack(const platform::Json& reply) {
    auto description = util::UpdateDescription::read(reply);
    if (!description) {
        trace("launcher: update description unreadable");
        service::http::HttpGetUpdateData::getInstance()->alertSceneVisible(
            service::http::HttpDataBaseDravik::ERROR_REPLY_TEXT);
        return;
    }
    // Kept as a member because the refusal, version and signature checks read the announcement
    // again after the download.
    update_ = std::move(*description);
    show_Dravik_main();
}

void Dravik::show_Dravik_main() {
    resetLoader();
    loadModule = MODULE_NAME;
    const auto main = util::UpdateDescription::module(update_);
    chekUpdateShow(main.version, main.url);
}

void Dravik::chekUpdateShow(std::optional<double> version, const std::string& url) {
    state_ = State::Comparing;
    const LocalVersion local = localVersion();
    resetLoader();
    // Kept for archiveVersionAccepted(), which compares the archive with this same version once
    // the download has finished.
    running_ = local.version;
    // With version 4 in place, an announced 5 is due, while 4 or 3 is not, so an announcement
    // never leads to a downgrade. A missing number on either side is not due as long as a version
    // file was found; with none found, the download is always due.
    const bool due = !local.found || (version && local.version && *version > *local.version);
    if (!due) {
        loadCurrent();
        return;
    }
    // Asked only when an update is due; without it each start would fetch the same refused archive
    // again.
    if (refusedBefore(version, url)) {
        // The same announcement brought an archive that was refused: not fetched again.
        trace("launcher: module " + versionText(version) + " was refused before; the module in place stays");
        loadCurrent();
        return;
    }
    if (!local.found)
        trace("launcher: no config.xml; downloading the module");
    else
        trace("launcher: module " + versionText(version) + " is newer than " + versionText(local.version));
    startDownload(url);
}

void Dravik::loadCurrent() {
    hideUpdateScene();
    // An installed update wins over the packaged module. loadSwf() still falls back to the package
    // if the stored file turns out not to load.
    if (auto stored = Files::storagePath(moduleRelative(MODULE_FILE)); stored && Files::isFile(*stored)) {
        loadSwf(moduleRelative(MODULE_FILE));
        return;
    }
    // A storage version file whose module file is gone (or is a folder, or a link out of storage)
    // speaks for nothing.
    if (auto version = Files::storagePath(moduleRelative("config.xml")); version && Files::exists(*version)) {
        trace("launcher: the storage module file is missing or no regular file");
        dropStorageVersion();
    }
    loadPackaged();
}

// Without its version file the next check downloads the storage module again.
void Dravik::dropStorageVersion() {
    auto version = Files::ownedStoragePath(moduleRelative("config.xml"));
    // A failure is only traced: the caller goes on to another module file or reports its own
    // failure.
    if (!version || !Files::remove(*version)) trace("launcher: cannot remove the storage config.xml");
}

bool Dravik::refusedBefore(const std::optional<double>& version, const std::string& url) const {
    const platform::Json announcement =
        announcementOf(version, url, util::UpdateDescription::module(update_).sig);
    // The copy in memory covers a refusal that could not be written to storage; the file covers
    // refusals from earlier runs.
    if (refused_ == announcement) return true;
    auto path = Files::storagePath(REFUSED_FILE);
    auto text = path ? Files::readAll(*path, CONFIG_MAX_BYTES) : std::nullopt;
    auto kept = text ? platform::jsonParse(*text) : std::nullopt;
    // A record that is missing, too large or no JSON counts as no refusal, so the worst result is
    // one more download.
    return kept && *kept == announcement;
}

// The archive's own config.xml names its version: it must be the announced one and newer than
// what runs now, or nothing of it is kept. The announcement is an unsigned reply; the archive is
// signed, and so is its config.xml.
bool Dravik::archiveVersionAccepted(const std::string& bytes) {
    const auto announced = util::UpdateDescription::module(update_);
    std::optional<double> own;
    bool readable = false;
    if (auto text = util::ModuleInstaller::entryText(bytes, "config.xml")) own = versionIn(*text, &readable);
    // With 4 in place and 6 announced, an archive that says 6 passes; one that says 5 fails the
    // equality, and so does an older signed archive offered as 6. With no local version the
    // "newer" test falls away, but the equality still holds. An archive or announcement without a
    // version is refused.
    const bool accepted =
        readable && own && announced.version && *own == *announced.version && (!running_ || *own > *running_);
    if (accepted) return true;
    trace("launcher: archive refused: its config.xml says " +
          (readable ? versionText(own) : std::string("nothing")) + ", the announcement " +
          versionText(announced.version) + ", the module in place " + versionText(running_));
    // Remembered in memory before the write, so that the refusal holds for this run even when
    // storage cannot take it.
    refused_ = announcementOf(announced.version, announced.url, announced.sig);
    auto path = Files::ownedStoragePath(REFUSED_FILE);
    if (!path || !Files::write(*path, platform::jsonStringify(refused_)))
        trace("launcher: the refusal is kept for this run only");
    return false;
}

// Only when the storage folder can take the update: a download that cannot be written would be
// repeated by every retry. The older module is not loaded instead, since the server announced a
// newer one.
void Dravik::startDownload(const std::string& url) {
    auto moduleDir = Files::ownedFolder(Files::storageDir(), MODULE_DIR);
    std::string why = "no storage folder";
    // updateBytes_ is the room worked out from the last archive that got as far as the space check
    // in downLoadSuccess(), so a retry after a full storage is measured against the real need.
    if (!moduleDir || !util::StorageCheck::canTake(*moduleDir, updateBytes_, &why)) {
        trace("launcher: the storage folder cannot take the update: " + why);
        storageFull();
        return;
    }
    showUpdateScene();
    state_ = State::Downloading;
    loader_->startLoad(url);
}

// OK runs the whole check again, which measures the space anew after the player has freed some.
void Dravik::storageFull() {
    state_ = State::Stopped;
    showAlertSceneClassic("", STORAGE_FULL_TEXT, 1,
                          platform::weakCall(self<Dravik>(), [](Dravik& d) { d.checkUpdate(); }));
}

// The order of the checks matters: the signature comes before anything inside the archive is
// interpreted, then its readability and version, then the room, and only after these are the
// archive and its files written. Each refusal on the way leaves the installed module files as they
// were.
void Dravik::downLoadSuccess(std::string bytes) {
    state_ = State::Unpacking;
    // The lambda may hold a plain this because it is called only within this method; the alert's
    // action outlives the call and therefore goes through weakCall.
    auto fail = [this](const std::string& text) {
        state_ = State::Stopped;
        showAlertSceneClassic("", text, 1,
                              platform::weakCall(self<Dravik>(), [](Dravik& d) { d.checkUpdate(); }));
    };
    const std::string sig = util::UpdateDescription::module(update_).sig;
    // The signature covers the archive's whole byte range, and the span only views the bytes,
    // without a copy.
    auto check =
        platform::checkSignature(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                 sig, platform::Settings::current().updatePublicKey);
    if (check != platform::SignatureCheck::Valid) {
        trace(std::string("launcher: archive signature ") + platform::toString(check));
        fail(ABNORMAL_UPDATE_TEXT);
        return;
    }
    // This size is added to the archive's own below: an archive of 10 MiB that unpacks to 25 MiB
    // asks for 35 MiB.
    const auto unpacked = util::ModuleInstaller::unpackedBytes(bytes);
    if (!unpacked) {
        trace("launcher: unpack: archive unreadable");
        fail(ABNORMAL_UPDATE_TEXT);
        return;
    }
    if (!archiveVersionAccepted(bytes)) {
        loadCurrent(); // nothing was written: the module in place runs on
        return;
    }
    auto moduleDir = Files::ownedFolder(Files::storageDir(), MODULE_DIR);
    auto archive = Files::ownedStoragePath(moduleRelative(ARCHIVE_FILE));
    // The archive and its unpacked files stand side by side until the files are in place; the
    // next check asks for this room before it downloads again.
    updateBytes_ = bytes.size() + *unpacked;
    std::string why = "no storage folder";
    if (!moduleDir || !archive || !util::StorageCheck::canTake(*moduleDir, updateBytes_, &why)) {
        trace("launcher: the storage folder cannot take the update: " + why);
        storageFull();
        return;
    }
    // The room was measured just before, but a write can still fail; it is reported to the player
    // as full storage.
    if (!Files::write(*archive, bytes)) {
        trace("launcher: cannot keep the archive");
        storageFull();
        return;
    }
    std::string detail;
    auto result = util::ModuleInstaller::install(bytes, *moduleDir, ARCHIVE_FILE, &detail);
    if (result != util::ModuleInstaller::Result::Ok) {
        trace(std::string("launcher: unpack: ") + util::toString(result) + " (" + detail + ")");
        // Only a failed write points to the storage; the other results mean that the archive
        // itself could not be used and get the abnormal-update text.
        if (result == util::ModuleInstaller::Result::WriteFailed)
            storageFull();
        else
            fail(ABNORMAL_UPDATE_TEXT);
        return;
    }
    trace("launcher: module unpacked");
    hideUpdateScene();
    loadSwf(moduleRelative(MODULE_FILE));
}

// Tries the storage file, then the packaged file of the same relative path. A stored file that is
// refused or does not load is therefore not the end; the failure alert comes only when neither
// works. Both go into contentLayer.
void Dravik::loadSwf(const std::string& relativePath) {
    hideUpdateScene();
    auto stored = Files::storagePath(relativePath);
    if (stored && Files::isFile(*stored) && loadModuleFile(*stored, true)) return;
    if (auto packaged = Files::installPath(relativePath);
        packaged && Files::isFile(*packaged) && loadModuleFile(*packaged, true))
        return;
    loadFailed();
}

void Dravik::loadPackaged() {
    hideUpdateScene();
    auto packaged = Files::installPath(moduleRelative(MODULE_FILE));
    // With false the root is placed beside the launcher, in the launcher's own parent, and not
    // inside contentLayer.
    if (packaged && Files::isFile(*packaged) && loadModuleFile(*packaged, false)) return;
    loadFailed();
}

bool Dravik::loadModuleFile(const std::filesystem::path& file, bool intoContent) {
    // Loading makes checkUpdate() return at once. It stays set when this method returns false, so
    // the caller must either try another file or end in loadFailed().
    state_ = State::Loading;
    // A module file cut short or changed on disk would crash the process when it is mapped.
    const bool inStorage = file.string().rfind(Files::storageDir().string(), 0) == 0;
    const auto check = util::ModuleManifest::check(file.parent_path(), file.filename().string());
    if (check != util::ModuleManifest::Check::Ok) {
        trace(std::string("launcher: module file refused (") + util::toString(check) +
              "): " + (inStorage ? "storage" : "install"));
        // Without the storage config.xml the next check compares with the packaged version, or
        // finds none, and so can fetch the module again. A packaged file has no such remedy.
        if (inStorage) dropStorageVersion();
        return false;
    }
    auto load = platform::ModuleLoader::load(file);
    if (!load) {
        trace(std::string("launcher: module ") + platform::toString(load.error) + ": " + load.message);
        return false;
    }
    auto root = load.rootAs<platform::DisplayObject>();
    if (!root) {
        trace("launcher: the module gave no root");
        return false;
    }
    // Set only after the manifest, the load and the root have all passed, so resetLoader() has
    // something to remove only when a module really came up.
    moduleRoot_ = root;
    moduleFile_ = file;
    moduleFromStorage_ = inStorage;
    state_ = State::Running;
    trace(std::string("launcher: module loaded from ") + (moduleFromStorage_ ? "storage" : "install"));
    // A launcher without a parent has no place beside it, so the root then goes into contentLayer
    // even when the caller asked otherwise.
    if (intoContent || !parent())
        contentLayer->addChild(root);
    else
        parent()->addChild(root); // above all of the launcher's layers
    return true;
}

void Dravik::loadFailed() {
    // Replaces the Loading state left by loadModuleFile(); without this the alert's OK would call
    // checkUpdate() and be ignored.
    state_ = State::Stopped;
    showAlertSceneClassic("", ABNORMAL_UPDATE_TEXT, 1,
                          platform::weakCall(self<Dravik>(), [](Dravik& d) { d.checkUpdate(); }));
}

void Dravik::resetLoader() {
    // Nothing is loaded on the first pass, and show_Dravik_main() and chekUpdateShow() both call
    // this, so the second call finds no root and returns.
    if (!moduleRoot_) return;
    // Stops every sound of the mixer, not only the module's, before its display tree is taken
    // away.
    platform::SoundMixer::stopAll();
    moduleRoot_->removeFromParent(true);
    moduleRoot_.reset();
}

// The launcher keeps none of the three actions; they are moved on, and the answer goes from the
// Facebook helper straight to the main module. The billing calls below work the same way.
void Dravik::handler_facebookLoginClick(FacebookSuccess success, FacebookFail fail, FacebookCancel cancel) {
    util::FaceBook::getInstance()->facebookLoginClick(std::move(success), std::move(fail), std::move(cancel));
}

void Dravik::getInAppBillingData(const std::optional<std::vector<std::string>>& ids,
                                 BillingDataSuccess success, BillingDataFail fail) {
    util::InAppBilling::getInstance()->getInAppBillingData(ids, std::move(success), std::move(fail));
}

void Dravik::purchaseConsumable(const std::string& productId, PurchaseSuccess success, PurchaseFail fail) {
    util::InAppBilling::getInstance()->purchaseConsumable(productId, std::move(success), std::move(fail));
}

// Replaces the empty default of LauncherServices, which never answers, so that done reaches the
// billing code; getOwnedPurchases() does likewise.
void Dravik::consumePurchase(const std::string& productId, const std::string& purchaseToken,
                             ConsumeDone done) {
    util::InAppBilling::getInstance()->consumePurchase(productId, purchaseToken, std::move(done));
}

void Dravik::getOwnedPurchases(OwnedDone done) {
    util::InAppBilling::getInstance()->ownedPurchases(std::move(done));
}

void Dravik::disposeBilling() {
    util::InAppBilling::getInstance()->disposeBilling();
}

// A timed event is matched by its name, so endTimedEventFlurry() has to be given the same text.
void Dravik::startTimedEventFlurry(const std::string& name) {
    util::FlurryStatistics::getInstance().startTimedEventFlurry(name);
}

void Dravik::endTimedEventFlurry(const std::string& name) {
    util::FlurryStatistics::getInstance().endTimedEventFlurry(name);
}

void Dravik::flurryLogEvent(const std::string& name, const std::optional<platform::Json>& params) {
    util::FlurryStatistics::getInstance().flurryLogEvent(name, params);
}

void Dravik::flurryLogError(const std::string& errorId, const std::string& message) {
    util::FlurryStatistics::getInstance().flurryLogError(errorId, message);
}

// Not part of LauncherServices, so the main module cannot end the analytics session through that
// interface.
void Dravik::endFlurry() {
    util::FlurryStatistics::getInstance().endFlurry();
}

} // namespace launcher
