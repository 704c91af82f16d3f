#pragma once

#include "com/core/util/AssetSound.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class AssetManager;
}

namespace com::teenpatti {

// The table's sound effects, found in storage, in the install folder or on the asset host. One
// loader for the whole run: it owns the walk over the sound list, the one download at a time
// and the names queued or in flight, so a walk outlives the table visit that started it and a
// later visit never starts a second one.
//
// A visit calls loadTableSounds(): with the probe file in the storage (else the install) sound
// folder, every listed sound not loaded yet is queued from that folder; otherwise the walk goes
// through the list from where it stands, queuing what either folder holds and downloading the
// rest one by one, then loads the queue. A play of a sound that is not loaded asks fetch()
// (once the table's sounds have loaded): the name joins the downloads and the walk continues
// afterwards, so the fetched sound is loaded with the next queue.
class TableSounds {
public:
    static TableSounds& instance();

    // The 19 files of every visit, in walk order; "card.mp3" is not among them.
    static const std::vector<std::string>& soundNames();
    // "assets/Dravik_main/assets/audio/teenpatti/".
    static const std::string& soundFolder();
    static constexpr const char* kProbe = "dscj-jb.mp3";
    // Largest sound file taken from the asset host.
    static constexpr std::size_t kMaxBytes = 4u << 20;

    void loadTableSounds();
    // A sound file ("card.mp3") asked for at a play; ignored while it is queued or in flight.
    void fetch(const std::string& file);

    // The walk's place in the list (soundNames().size() once it has ended).
    std::size_t walkPosition() const { return position_; }
    bool walking() const { return walking_; }
    bool downloading() const { return !current_.empty(); }
    const std::string& currentDownload() const { return current_; }

    // Forgets everything (tests; a download in flight is cancelled).
    void resetForTests();

private:
    TableSounds() = default;
    // Queued for a load not yet complete, waiting for the loader, or downloading.
    bool pending(const std::string& name) const;
    void queueFrom(platform::AssetManager& assets, const std::string& root, const std::string& file);
    void continueWalk();
    void startDownload(std::string file, bool forWalk);
    void downloadEnded(std::string file, bool forWalk, const com::core::util::AssetSound::Outcome& out);
    void loadQueue(platform::AssetManager& assets);

    std::size_t position_ = 0;
    bool walking_ = false;
    std::deque<std::string> asked_; // on-demand fetches waiting for the loader (file names)
    std::set<std::string> queued_;  // sound names queued for a load that has not completed
    std::vector<std::pair<std::string, std::filesystem::path>>
        batch_;           // names and files queued since the last load
    std::string current_; // the file now downloading
    std::unique_ptr<com::core::util::AssetSound> loader_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // outcomes of a reset loader call nothing
};

} // namespace com::teenpatti
