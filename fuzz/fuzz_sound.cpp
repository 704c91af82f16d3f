// Downloaded sounds: a table sound asked for at a play ("card.mp3") is fetched from the asset host,
// which serves the input; the download is decoded before it is kept (Sound::fromBytes on the SDL
// mixer's decoders, through its dummy audio device), stored and added to the run's sounds, and the
// sound is played. Half of the inputs go the way the lobby music goes (streamed from its encoded
// bytes, as files past the stream threshold are). Checked: a download is stored exactly when it
// decodes, as the bytes served; what is stored decodes again when read from storage (a later run
// would load it); nothing undecodable is added to the sounds.

#include "FuzzNet.h"
#include "com/core/util/SharedAssets.h"
#include "com/teenpatti/TableSounds.h"
#include "platform/assets/AssetManager.h"
#include "platform/io/Files.h"
#include "platform/media/Sound.h"

#include <cstdlib>

using com::teenpatti::TableSounds;
using platform::Sound;
using platform::SoundMixer;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    fuzz::storage();
    fuzz::Net::get().install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& net = fuzz::Net::get();
    net.clear();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> asked;
    // The asked-for sound is the input; the table's list, which the walk goes on with, is missing.
    net.other = [&](const std::string& url) -> std::optional<platform::HttpResponse> {
        asked.push_back(url);
        if (url.ends_with("/card.mp3")) return platform::HttpResponse{200, bytes};
        return platform::HttpResponse{404, "not found"};
    };
    auto rng = fuzz::Rng::of(data, size);
    const bool streamed = rng.next() % 2;
    SoundMixer::setStreamThreshold(streamed ? 0 : std::size_t(1) << 20);

    auto assets = std::make_shared<platform::AssetManager>();
    com::core::util::SharedAssets::set(assets);
    auto& sounds = TableSounds::instance();
    sounds.resetForTests();
    const auto stored = fuzz::storage() / (TableSounds::soundFolder() + "card.mp3");
    platform::Files::remove(stored);

    sounds.fetch("card.mp3");
    fuzz::Net::deliver();
    fuzz::require(!asked.empty() && asked[0] == std::string(fuzz::Net::kAssetHost) + "/Dravik/card.mp3",
                  "the sound asked for comes from the asset host");
    fuzz::require(!sounds.downloading(), "the download ended");

    const bool kept = platform::Files::exists(stored);
    fuzz::require(kept == assets->hasSound("card"), "stored exactly when it is one of the sounds");
    if (kept) {
        fuzz::require(platform::Files::readAll(stored) == bytes, "stored as served");
        fuzz::require(Sound::load(stored.string()) != nullptr, "what is stored decodes again");
        auto channel = assets->sound("card")->play(0, 0, 0.5);
        channel->stop();
    }
    SoundMixer::stopAll();
    SoundMixer::clearCalls();
    sounds.resetForTests();
    com::core::util::SharedAssets::set(nullptr);
    net.other = nullptr;
    return 0;
}
