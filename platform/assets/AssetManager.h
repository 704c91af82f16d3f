#pragma once

#include "platform/Export.h"

#include "platform/app/FrameHooks.h"
#include "platform/assets/TextureAtlas.h"
#include "platform/render/Texture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PLATFORM_API platform {

class Sound;

// The textures and sounds of the run, loaded in batches and looked up by name.
//
// Files are queued by path: absolute, a file URL of this machine (platform/net/Url.h), or relative
// to the base folder.
//  - a picture (.png, .jpg) and a description (.xml) with the same base name form an
//    atlas; its textures are named by the description. A picture without a description
//    is one texture named by its base name.
//  - a sound (.mp3, .ogg, .wav) is named by its file name without folder and extension.
// Names are unique for the run: loading a name that is already loaded keeps the first
// one (the later file is skipped and traced). An atlas is unloaded by release(), everything
// by dispose().
//
// loadQueue(progress) takes everything queued so far as one batch. Its progress is
// reported on later frames, from the Assets frame hook, never inside loadQueue: ratios
// from 0 to 1, and exactly one report of 1 when the batch is done, also for an empty
// batch. A file that fails counts as done and is traced ("asset failed: ..."). Several
// batches may be under way at once; each has its own progress. The progress callback
// should hold its target weakly (weakCall).
//
// Pictures are decoded on a few worker threads and copied into their textures on the frame
// thread in bands; each frame spends a few milliseconds at most and never waits for a
// decode, so a loading screen keeps moving. On a manual clock (tests) every frame finishes
// at least one file, so a batch of n files reports 1 within n frames.
class AssetManager {
public:
    using Progress = std::function<void(double ratio)>;

    explicit AssetManager(std::string baseFolder = {});
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    void enqueue(const std::string& path);
    size_t numQueued() const; // queued and not yet taken by loadQueue
    void loadQueue(Progress progress);
    bool isLoading() const; // some batch has not reported 1 yet

    // The texture of that name, or null; a miss is traced once per name as
    // "missing texture: NAME". Use hasTexture() to test without tracing.
    std::shared_ptr<Texture> texture(const std::string& name) const;
    bool hasTexture(const std::string& name) const;
    // Every texture whose name begins with prefix, in plain code-unit order of the names
    // (an empty result is traced once as "missing texture: PREFIX* ...").
    std::vector<std::shared_ptr<Texture>> textures(const std::string& prefix) const;
    std::vector<std::string> textureNames(const std::string& prefix = {}) const;
    // Adds a texture made elsewhere; false (and nothing changes) when the name is taken.
    bool addTexture(const std::string& name, std::shared_ptr<Texture> texture);

    // The sound of that name, or null (a miss is traced once per name as "missing sound: NAME").
    std::shared_ptr<Sound> sound(const std::string& name) const;
    bool hasSound(const std::string& name) const;
    bool addSound(const std::string& name, std::shared_ptr<Sound> sound);

    // Forgets the atlas (or lone picture) of that name and its textures, so that a later load
    // loads it anew; false when none is loaded. Whatever still holds one of its textures keeps
    // the page until it lets go, when the page is freed. A batch under way is left alone.
    bool release(const std::string& atlas);

    // Frees every texture and sound and drops the batches under way: they report nothing more.
    void dispose();

    // "bgplay" for "a/b/bgplay.mp3".
    static std::string assetName(const std::string& path);

    struct State;

private:
    void ensureHook();
    std::shared_ptr<State> s_;
    FrameHookHandle hook_;
    bool hooked_ = false;
};

} // namespace platform
