/*
 * Gets the table sounds into the shared asset manager, from disk where possible and otherwise from
 * the asset host. loadTableSounds() either queues a whole folder found by a probe file or walks
 * the name list, and fetch() asks for a single file. continueWalk() is the hub: it starts one
 * download at a time, and downloadEnded() stores the result and calls it again. Names waiting in
 * any stage count as pending, which keeps a sound from being requested twice.
 */
#include "com/teenpatti/TableSounds.h"

#include "com/core/util/SharedAssets.h"
#include "com/teenpatti/UtilTeenpatti.h"
#include "platform/app/Settings.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetManager.h"
#include "platform/io/Files.h"
#include "platform/media/Sound.h"
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace com::teenpatti {

using platform::AssetManager;
using platform::Files;

namespace {
std::string baseName(const std::string& file) {
    return AssetManager::assetName(file);
}

// A bare file name of the sound list's form: nothing that could leave the sound folder or change
// what the asset host is asked for.
bool plainSoundFile(const std::string& file) {
    // The least length of 5 leaves at least one character before ".mp3". Dots and slashes are
    // refused in that part, so "../a.mp3" fails.
    if (file.size() < 5 || file.size() > 64 || file.compare(file.size() - 4, 4, ".mp3") != 0) return false;
    return std::all_of(file.begin(), file.end() - 4,
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

std::optional<Files::Path> fileIn(const Files::Path& root, const std::string& file) {
    if (root.empty()) return std::nullopt;
    // Gives a path only when the file is really there under this root; callers use it as the test
    // for presence.
    auto path = Files::joinInside(root, TableSounds::soundFolder() + file);
    if (!path || !Files::isFile(*path)) return std::nullopt;
    return path;
}
} // namespace

TableSounds& TableSounds::instance() {
    // The HTTP client is made first, so that it is still there when this loader goes at exit.
    [[maybe_unused]] static const auto httpFirst = platform::HttpClient::inFlight();
    static TableSounds sounds;
    return sounds;
}

const std::vector<std::string>& TableSounds::soundNames() {
    static const std::vector<std::string> names = {
        "dscj-jb.mp3",      "dscj-win.mp3",       "gift_xihongshi.mp3", "gift-castle.mp3",
        "gift-ring.mp3",    "gift-rose.mp3",      "hhts.mp3",           "jdpk.mp3",
        "jiazhuchouma.mp3", "jiesuantishi.mp3",   "liangpai.mp3",       "timeCount.mp3",
        "poker_chaal.mp3",  "poker_compare1.mp3", "poker_compare2.mp3", "poker_fold1.mp3",
        "poker_fold2.mp3",  "poker_see1.mp3",     "poker_see2.mp3"};
    return names;
}

const std::string& TableSounds::soundFolder() {
    static const std::string folder = "assets/Dravik_main/assets/audio/teenpatti/";
    return folder;
}

void TableSounds::resetForTests() {
    loader_.reset();
    // A fresh token expires the weak copies held by running callbacks, so an old download or load
    // can no longer touch the state cleared below.
    alive_ = std::make_shared<int>(0);
    position_ = 0;
    walking_ = false;
    asked_.clear();
    queued_.clear();
    batch_.clear();
    current_.clear();
}

// Looks at all three stages a sound passes through before the manager has it: queued for loading,
// downloading now, or asked for and waiting.
bool TableSounds::pending(const std::string& name) const {
    if (queued_.count(name) || baseName(current_) == name) return true;
    return std::any_of(asked_.begin(), asked_.end(),
                       [&](const std::string& f) { return baseName(f) == name; });
}

void TableSounds::queueFrom(AssetManager& assets, const std::string& root, const std::string& file) {
    auto path = Files::joinInside(root, soundFolder() + file);
    if (!path) return;
    assets.enqueue(path->string());
    // The two lists differ in life: batch_ is handed over at the next loadQueue(), while queued_
    // keeps the name until that load completes.
    queued_.insert(baseName(file));
    batch_.push_back(baseName(file));
}

void TableSounds::loadTableSounds() {
    auto assets = com::core::util::SharedAssets::manager();
    if (!assets) {
        platform::trace("TableSounds: no asset manager");
        return;
    }
    // Storage is tried before the install folder, so a stored copy wins over the one that came
    // with the app.
    for (const auto& root : {Files::storageDir(), Files::installDir()}) {
        if (!fileIn(root, kProbe)) continue;
        // The probe speaks for its whole folder: every sound is taken from there, present or not.
        for (const auto& file : soundNames())
            if (!assets->hasSound(baseName(file)) && !pending(baseName(file)))
                queueFrom(*assets, root.string(), file);
        // Nothing is loaded when every sound is already present or pending.
        if (!batch_.empty()) loadQueue(*assets);
        return;
    }
    if (walking_) return; // the walk of an earlier visit is still under way
    continueWalk();
}

void TableSounds::fetch(const std::string& file) {
    if (!plainSoundFile(file)) {
        platform::trace("TableSounds: not a sound file name: " + file);
        return;
    }
    auto assets = com::core::util::SharedAssets::manager();
    if (!assets || assets->hasSound(baseName(file)) || pending(baseName(file))) return;
    // Noted before continueWalk(), which may find a download under way and return; the file then
    // waits its turn in order of asking.
    asked_.push_back(file);
    continueWalk();
}

void TableSounds::continueWalk() {
    if (downloading()) return; // the end of that download continues
    // Single requests go before the walk's next file, so a sound wanted now does not wait for the
    // rest of the list. When they run out, the code below takes up the walk at position_.
    if (!asked_.empty()) {
        std::string file = asked_.front();
        asked_.pop_front();
        startDownload(file, false);
        return;
    }
    auto assets = com::core::util::SharedAssets::manager();
    if (!assets) {
        walking_ = false;
        return;
    }
    walking_ = true;
    const auto& names = soundNames();
    // position_ outlives the call, so each return here resumes where the last one stopped. If the
    // first name is on disk, position_ goes from 0 to 1; if the second is nowhere, its download
    // starts with position_ at 1, and its end makes it 2.
    while (position_ < names.size()) {
        const std::string& file = names[position_];
        const std::string name = baseName(file);
        std::optional<Files::Path> found;
        for (const auto& root : {Files::storageDir(), Files::installDir()})
            if ((found = fileIn(root, file))) {
                if (!assets->hasSound(name) && !pending(name)) queueFrom(*assets, root.string(), file);
                break;
            }
        if (found || assets->hasSound(name) || pending(name)) {
            ++position_;
            continue;
        }
        startDownload(file, true);
        return;
    }
    walking_ = false;
    // Run even with an empty batch, because the completion of this load is what sets
    // assetLoadComplete.
    loadQueue(*assets);
}

void TableSounds::startDownload(std::string file, bool forWalk) {
    // Set before anything can return, so pending() covers the file while it downloads.
    current_ = file;
    const std::string& host = platform::Settings::current().assetHost;
    auto scheme = platform::UrlLoader::schemeOf(host);
    if (scheme != "http" && scheme != "https") {
        // Only the asset host over http(s): never a local path or another scheme.
        platform::trace("TableSounds: no asset host for " + file);
        // Ended as a failure so that the queue and the walk still move on to their next file.
        downloadEnded(file, forWalk, nullptr);
        return;
    }
    loader_ = std::make_unique<platform::UrlLoader>();
    // The callbacks carry a bare `this`; they check this token first, since it expires when the
    // loader is reset or destroyed.
    std::weak_ptr<int> alive = alive_;
    platform::UrlLoaderOptions options;
    options.maxBytes = kMaxBytes;
    loader_->load(host + "/Dravik/" + file,
                  {[this, alive, file, forWalk](std::string bytes) {
                       if (alive.lock()) downloadEnded(file, forWalk, &bytes);
                   },
                   [this, alive, file, forWalk](const platform::LoadError& error) {
                       if (!alive.lock()) return;
                       platform::trace("TableSounds: download failed: " + file + " (" + error.message + ")");
                       downloadEnded(file, forWalk, nullptr);
                   }},
                  options);
}

void TableSounds::downloadEnded(std::string file, bool forWalk, const std::string* bytes) {
    loader_.reset(); // safe inside its own callback: the request keeps its callbacks while they run
    current_.clear();
    const std::string name = baseName(file);
    auto assets = com::core::util::SharedAssets::manager();
    // Both a failed download and a missing manager skip the storing and go straight to the next
    // file.
    if (bytes && assets) {
        // Checked before it is stored, so a bad file never sits in storage for later runs.
        std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
        if (auto sound = platform::Sound::fromBytes(data, name)) {
            auto path = Files::storagePath(soundFolder() + file);
            if (!path || !Files::write(*path, *bytes))
                platform::trace("TableSounds: could not store " + file); // still heard in this run
            // Added directly from the bytes in hand, so a downloaded sound does not pass through
            // the load queue.
            if (!assets->hasSound(name)) assets->addSound(name, sound);
        } else {
            platform::trace("TableSounds: not a sound: " + file);
        }
    }
    // Moves on after failure as well, so one missing file cannot hold up the walk. A file asked
    // for through fetch() has no place in the walk and leaves position_ alone.
    if (forWalk) ++position_;
    continueWalk();
}

void TableSounds::loadQueue(AssetManager& assets) {
    std::vector<std::string> batch = std::move(batch_);
    // A moved-from vector has no guaranteed content, so it is cleared before new names are added.
    batch_.clear();
    std::weak_ptr<int> alive = alive_;
    assets.loadQueue([this, alive, batch](double ratio) {
        // Calls with a ratio below 1 are progress reports; only the final one counts as loaded.
        if (ratio != 1 || !alive.lock()) return;
        UtilTeenpatti::assetLoadComplete = true;
        // Uses its own copy of the batch, so names queued after this load began stay pending until
        // their own load ends.
        for (const auto& name : batch)
            queued_.erase(name);
    });
}

} // namespace com::teenpatti
