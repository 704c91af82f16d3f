#pragma once

#include "platform/net/UrlLoader.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Sound;
}

namespace com::core::util {

// The one download of a sound file from the asset host (Settings::assetHost + "/Dravik/" + the
// file), for the lobby music and the table's sounds alike: http or https only, a bare file name
// of the sound list's form, a size cap per use, and the bytes decoded before they are kept, so
// a file that is no sound never sits in storage. The sound is kept at its storage place, where
// whatever stands instead (a folder, a FIFO, a link) is removed first.
class AssetSound {
public:
    struct Outcome {
        std::shared_ptr<platform::Sound> sound; // none: not downloaded, or no sound
        bool downloaded = false;                // the bytes arrived (a sound or not)
        bool stored = false;                    // written to its storage place
        std::string error;                      // why there is no sound
    };
    using Done = std::function<void(const Outcome&)>;

    // A name of the form the asset host serves: letters, digits, "-" and "_", then ".mp3".
    static bool plainSoundFile(const std::string& file);

    // Starts the download of `file` into `storageRelative`; `done` comes on a later frame,
    // once, unless cancel() or destruction come first. False (and nothing is called) when it
    // cannot start: a name of another form, or no http(s) asset host.
    bool start(const std::string& file, const std::string& storageRelative, std::size_t maxBytes, Done done);
    void cancel() { loader_.cancel(); }
    bool loading() const { return loader_.loading(); }

    // A stored sound that did not load is fetched again once per run: true the first time for
    // a file, false after (tests: resetRefetches).
    static bool firstRefetch(const std::string& file);
    static void resetRefetches();

private:
    platform::UrlLoader loader_;
};

} // namespace com::core::util
