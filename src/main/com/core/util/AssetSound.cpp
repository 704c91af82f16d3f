/*
 * Downloads one sound file, decodes it in memory and, only if that worked, writes it to storage,
 * then reports through a single Outcome. start refuses a bad name or host before the loader is
 * touched. The set behind firstRefetch is shared by all AssetSound objects and lasts as long as
 * the process.
 */
#include "com/core/util/AssetSound.h"

#include "platform/app/Settings.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetManager.h"
#include "platform/io/Files.h"
#include "platform/media/Sound.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace com::core::util {

namespace {
std::set<std::string>& refetched() {
    static std::set<std::string> files;
    return files;
}
} // namespace

// At least 5 characters means one before ".mp3", and it also keeps size() - 4 in range for
// compare. "a.mp3" passes; "../a.mp3" fails, since dots and slashes are refused in the stem, so
// the name cannot leave its folder in the URL.
bool AssetSound::plainSoundFile(const std::string& file) {
    if (file.size() < 5 || file.size() > 64 || file.compare(file.size() - 4, 4, ".mp3") != 0) return false;
    // The unsigned char parameter matters: isalnum is undefined for negative char values, such as
    // UTF-8 bytes.
    return std::all_of(file.begin(), file.end() - 4,
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

bool AssetSound::start(const std::string& file, const std::string& storageRelative, std::size_t maxBytes,
                       Done done) {
    const std::string& host = platform::Settings::current().assetHost;
    const auto scheme = platform::UrlLoader::schemeOf(host);
    if (!plainSoundFile(file) || (scheme != "http" && scheme != "https")) return false;
    platform::UrlLoaderOptions options;
    options.maxBytes = maxBytes;
    loader_.load(host + "/Dravik/" + file,
                 {[file, storageRelative, done](std::string bytes) {
                      Outcome out;
                      out.downloaded = true;
                      const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
                      out.sound = platform::Sound::fromBytes(data, platform::AssetManager::assetName(file));
                      if (!out.sound) {
                          out.error = "not a sound";
                      } else if (auto path = platform::Files::ownedStoragePath(storageRelative)) {
                          // A failed write leaves stored false, yet the decoded sound is still
                          // delivered, with error empty.
                          out.stored = platform::Files::write(*path, bytes); // never half a file
                      }
                      if (done) done(out);
                  },
                  [done](const platform::LoadError& error) {
                      Outcome out;
                      out.error = error.message;
                      if (done) done(out);
                  }},
                 options);
    return true;
}

bool AssetSound::firstRefetch(const std::string& file) {
    return refetched().insert(file).second;
}

void AssetSound::resetRefetches() {
    refetched().clear();
}

} // namespace com::core::util
