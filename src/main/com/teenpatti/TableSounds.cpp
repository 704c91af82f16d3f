/*
 * Brings the table's sounds into the asset manager from two local folders or, failing these, by
 * download. Requests from loadTableSounds() and fetch() meet in continueWalk(), which starts one
 * download and returns; downloadEnded() calls it again until nothing is left. Local files are
 * first queued and then loaded together by loadQueue(), whose completion callback may send damaged
 * ones back as downloads. A non-empty current_ marks the download in flight and keeps a second
 * from starting.
 */
#include "com/teenpatti/TableSounds.h"

#include "com/core/util/AssetSound.h"
#include "com/core/util/SharedAssets.h"
#include "com/teenpatti/UtilTeenpatti.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetManager.h"
#include "platform/io/Files.h"
#include "platform/media/Sound.h"
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <optional>

namespace com::teenpatti {

using platform::AssetManager;
using platform::Files;

namespace {
// Sound names drop the extension: "card.mp3" becomes "card". loadQueue() adds ".mp3" to get the
// file name back, so the two must stay in step.
std::string baseName(const std::string& file) {
    return AssetManager::assetName(file);
}

// An empty root, a path that joinInside() refuses and anything that is not a file all give
// nullopt, so callers see one case: not here.
std::optional<Files::Path> fileIn(const Files::Path& root, const std::string& file) {
    if (root.empty()) return std::nullopt;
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
    com::core::util::AssetSound::resetRefetches();
    // Callbacks hold a weak pointer to the old token. Replacing it makes them return without
    // touching the fresh state.
    alive_ = std::make_shared<int>(0);
    position_ = 0;
    walking_ = false;
    asked_.clear();
    queued_.clear();
    batch_.clear();
    current_.clear();
}

// Looks in all three places a request can wait. queued_ holds bare names, while current_ and
// asked_ hold file names and are converted first.
bool TableSounds::pending(const std::string& name) const {
    if (queued_.count(name) || baseName(current_) == name) return true;
    return std::any_of(asked_.begin(), asked_.end(),
                       [&](const std::string& f) { return baseName(f) == name; });
}

// Only queues the file; loadQueue() does the loading. queued_ blocks a second request meanwhile,
// and batch_ tells the completion callback which names to release. A refused path may land in
// asked_ instead, which is why loadTableSounds() checks that list afterwards.
void TableSounds::queueFrom(AssetManager& assets, const std::string& root, const std::string& file) {
    auto path = Files::joinInside(root, soundFolder() + file);
    if (!path) {
        // A link out of its folder: never followed, fetched again in its place.
        if (com::core::util::AssetSound::firstRefetch(file)) {
            platform::trace("TableSounds: " + file + " does not load; fetched again");
            asked_.push_back(file);
        }
        return;
    }
    assets.enqueue(path->string());
    queued_.insert(baseName(file));
    batch_.push_back({baseName(file), *path});
}

void TableSounds::loadTableSounds() {
    auto assets = com::core::util::SharedAssets::manager();
    if (!assets) {
        platform::trace("TableSounds: no asset manager");
        return;
    }
    // Storage is tried before the install folder, so its copy wins when both have the probe.
    for (const auto& root : {Files::storageDir(), Files::installDir()}) {
        if (!fileIn(root, kProbe)) continue;
        // The probe speaks for its whole folder: every sound is taken from there, present or not.
        for (const auto& file : soundNames())
            if (!assets->hasSound(baseName(file)) && !pending(baseName(file)))
                queueFrom(*assets, root.string(), file);
        if (!batch_.empty()) loadQueue(*assets);
        // Once the asked files are done, the walk also goes on through the list from position_,
        // passing over names already loaded or pending.
        if (!asked_.empty()) continueWalk();
        return;
    }
    if (walking_) return; // the walk of an earlier visit is still under way
    continueWalk();
}

void TableSounds::fetch(const std::string& file) {
    if (!com::core::util::AssetSound::plainSoundFile(file)) {
        platform::trace("TableSounds: not a sound file name: " + file);
        return;
    }
    auto assets = com::core::util::SharedAssets::manager();
    // Repeated plays of a missing sound lead to one download: while "card.mp3" is in flight, a
    // second request ends here. After a failure nothing blocks the name, so a later play may ask
    // again.
    if (!assets || assets->hasSound(baseName(file)) || pending(baseName(file))) return;
    asked_.push_back(file);
    continueWalk();
}

void TableSounds::continueWalk() {
    if (downloading()) return; // the end of that download continues
    if (!asked_.empty()) {
        std::string file = asked_.front();
        asked_.pop_front();
        // Passes false because this file is not the one at position_; the walk must not move on
        // for it.
        startDownload(file, false);
        return;
    }
    auto assets = com::core::util::SharedAssets::manager();
    if (!assets) {
        // position_ is kept, so a later visit passes the walking_ test and resumes at the same
        // file.
        walking_ = false;
        return;
    }
    walking_ = true;
    const auto& names = soundNames();
    while (position_ < names.size()) {
        const std::string& file = names[position_];
        const std::string name = baseName(file);
        std::optional<Files::Path> found;
        for (const auto& root : {Files::storageDir(), Files::installDir()})
            if ((found = fileIn(root, file))) {
                if (!assets->hasSound(name) && !pending(name)) queueFrom(*assets, root.string(), file);
                break;
            }
        // A file that needs no download is passed at once. Otherwise position_ stays on it until
        // downloadEnded() moves it on.
        if (found || assets->hasSound(name) || pending(name)) {
            ++position_;
            continue;
        }
        startDownload(file, true);
        return;
    }
    walking_ = false;
    platform::trace("TableSounds: walk ended");
    // Called even with an empty batch, as when all files came by download, because its callback is
    // where assetLoadComplete is set.
    loadQueue(*assets);
}

void TableSounds::startDownload(std::string file, bool forWalk) {
    // Set before start(), so downloading() and pending() already count this file while the loader
    // starts.
    current_ = file;
    loader_ = std::make_unique<com::core::util::AssetSound>();
    std::weak_ptr<int> alive = alive_;
    const bool started =
        loader_->start(file, soundFolder() + file, kMaxBytes,
                       [this, alive, file, forWalk](const com::core::util::AssetSound::Outcome& out) {
                           if (alive.lock()) downloadEnded(file, forWalk, out);
                       });
    if (!started) {
        // Only the asset host over http(s): never a local path or another scheme.
        platform::trace("TableSounds: no asset host for " + file);
        // A download that cannot start ends like a failed one, with an empty outcome. This may
        // nest through continueWalk() into the next file, but each round uses up an asked file or
        // advances position_, so it comes to an end.
        downloadEnded(file, forWalk, {});
    }
}

void TableSounds::downloadEnded(std::string file, bool forWalk,
                                const com::core::util::AssetSound::Outcome& out) {
    loader_.reset(); // safe inside its own callback: the request keeps its callbacks while they run
    // Must come before continueWalk(), which returns at once while current_ is set.
    current_.clear();
    const std::string name = baseName(file);
    auto assets = com::core::util::SharedAssets::manager();
    if (out.sound && assets) {
        // Checked before it was stored, so a bad file never sits in storage for later runs.
        if (!out.stored) platform::trace("TableSounds: could not store " + file); // still heard in this run
        // A sound that was loaded in the meantime is kept.
        if (!assets->hasSound(name)) assets->addSound(name, out.sound);
    } else if (out.downloaded) {
        platform::trace("TableSounds: not a sound: " + file);
    } else if (!out.error.empty()) {
        platform::trace("TableSounds: download failed: " + file + " (" + out.error + ")");
    }
    // Advances after a failure too, so a file the host lacks does not hold up the walk: from 5 it
    // goes to 6 either way.
    if (forWalk) ++position_;
    continueWalk();
}

void TableSounds::loadQueue(AssetManager& assets) {
    // Names queued from now on belong to the next load. The clear() gives the moved-from vector a
    // definite empty state.
    auto batch = std::move(batch_);
    batch_.clear();
    std::weak_ptr<int> alive = alive_;
    assets.loadQueue([this, alive, batch](double ratio) {
        // Calls with a ratio below 1 only report progress; the work below waits for the final one.
        if (ratio != 1 || !alive.lock()) return;
        UtilTeenpatti::assetLoadComplete = true;
        // Releases every name, loaded or not, so fetch() can again ask for one that failed.
        for (const auto& [name, path] : batch)
            queued_.erase(name);
        // A file that stands in its folder but did not load (damaged, a folder, a FIFO) is fetched
        // again once per run; the download takes its storage place. A missing one stays missing.
        auto manager = com::core::util::SharedAssets::manager();
        bool refetch = false;
        for (const auto& [name, path] : batch) {
            const std::string file = name + ".mp3";
            std::error_code ec;
            // Looks at the link itself, not its target, so a dangling link counts as standing and
            // is fetched again. The error code keeps a file system error from throwing.
            const bool stands =
                std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
            if (manager && stands && !manager->hasSound(name) &&
                com::core::util::AssetSound::firstRefetch(file)) {
                platform::trace("TableSounds: " + file + " does not load; fetched again");
                asked_.push_back(file);
                refetch = true;
            }
        }
        if (refetch) continueWalk();
    });
}

} // namespace com::teenpatti
