#include "platform/assets/AssetManager.h"

#include "platform/app/Application.h"
#include "platform/app/Trace.h"
#include "platform/assets/DecodePool.h"
#include "platform/io/Files.h"
#include "platform/media/Sound.h"
#include "platform/net/Url.h"
#include "platform/net/UrlLoader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <set>

namespace platform {
namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;
// Work done per frame before the rest of the frame gets its turn. A patient run (a manual
// clock) still finishes at least one file per frame.
constexpr auto kFrameBudget = std::chrono::milliseconds(4);
// Textures from this size on are made one per frame, in memory touched beforehand.
constexpr size_t kWarmPage = size_t(1) << 20;
// An atlas description or a sound; larger files are no asset of ours.
constexpr size_t kMaxAssetFileBytes = Sound::kMaxFileBytes;

enum class Kind { Picture, Description, Sound, Unknown };

Kind kindOf(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return Kind::Picture;
    if (ext == ".xml") return Kind::Description;
    if (ext == ".mp3" || ext == ".ogg" || ext == ".wav") return Kind::Sound;
    return Kind::Unknown;
}

// Why a queued path is not loaded, or "" when it is a local file's: a URL that is not a file URL
// of this machine, or a path with a NUL (which would end it early).
std::string refusal(const std::string& path) {
    if (path.find('\0') != std::string::npos) return "the path holds a NUL";
    if (path.find("://") == std::string::npos) return {};
    std::string why = "not a local file";
    if (UrlLoader::schemeOf(path) == "file") parseUrl(path, &why);
    return why;
}

// Only a regular file, opened without waiting (a FIFO in a stored asset's place must not stop
// the loader).
bool readFile(const std::string& path, std::string& out) {
    auto bytes = Files::readAll(path, kMaxAssetFileBytes);
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

// A picture of a batch on its way into its texture: decoded on the pool, copied in bands.
struct Load {
    std::shared_ptr<decode::Job> job;
    SDL_Renderer* owner = nullptr;
    SDL_Texture* texture = nullptr;
    int uploaded = 0; // rows in the texture
    bool done = false, failed = false, opaque = false;
    std::string error;

    explicit Load(const std::string& path) : job(decode::Pool::get().submit(path)) {}
    ~Load() {
        if (job) job->cancel();
        // A renderer that went away took its textures with it.
        if (texture && owner == Texture::renderer()) SDL_DestroyTexture(texture);
    }
    void fail(std::string why) {
        failed = true;
        error = std::move(why);
        job.reset();
    }
};

// A sound of a batch on its way, away from the frame thread: read (and the mixer's library
// loaded) on the pool, then decoded there once the frame thread has opened the mixer.
struct SoundLoad {
    enum Stage { Reading, Read, Decoding, Decoded };
    std::atomic<int> stage{Reading};
    std::vector<std::uint8_t> bytes;
    bool readOk = false;
    std::unique_ptr<SoundDecode> decode;

    static std::shared_ptr<SoundLoad> start(const std::string& path) {
        auto l = std::make_shared<SoundLoad>();
        decode::Pool::get().chore([l, path] {
            SoundMixer::preload();
            std::string data;
            l->readOk = readFile(path, data) && !data.empty();
            l->bytes.assign(data.begin(), data.end());
            l->stage = Read;
        });
        return l;
    }
};

} // namespace

struct AssetManager::State {
    struct Picture {
        std::string name;
        std::shared_ptr<Texture> texture;
        bool used = false;
    };
    struct Description {
        std::string name, path, xml;
    };
    struct Batch {
        std::vector<std::string> files;
        size_t next = 0;
        Progress progress;
        unsigned createdRun = 0;
        std::vector<Picture> pictures;
        std::vector<Description> descriptions;
        std::vector<std::pair<std::string, std::shared_ptr<Sound>>> sounds;
        std::vector<std::unique_ptr<Load>> loads;           // per file: each picture on its way
        std::vector<std::shared_ptr<SoundLoad>> soundLoads; // per file: each sound on its way
    };

    std::string base;
    std::vector<std::string> queue;
    std::vector<std::shared_ptr<Batch>> batches;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::string, std::shared_ptr<Sound>> sounds;
    std::set<std::string> atlases;                         // names of the atlases and single pictures loaded
    std::map<std::string, std::shared_ptr<Texture>> pages; // their pages, by atlas and picture name
    std::vector<std::weak_ptr<Texture>> released;          // pages released and maybe still held
    mutable std::set<std::string> reportedMissing;
    unsigned run = 0;
    bool disposed = false;
    size_t lastPageBytes = 0; // the size of the last large texture made
    bool heapDecodes = false; // some picture was decoded whole since the last trim

    std::string resolve(const std::string& p) const {
        std::string path = p;
        if (UrlLoader::schemeOf(path) == "file") {
            auto url = parseUrl(path);
            if (!url) return path; // refused when its turn comes, with the reason
            path = url->path;
        }
        if (path.empty() || fs::path(path).is_absolute() || base.empty()) return path;
        return (fs::path(base) / path).string();
    }

    static void fail(const std::string& path, const std::string& why) {
        trace("asset failed: " + path + " (" + why + ")");
    }

    void loadOne(Batch& b, const std::string& path) {
        if (std::string why = refusal(path); !why.empty()) return fail(path, why);
        std::string name = assetName(path);
        switch (kindOf(path)) {
        case Kind::Picture: // decoded by the pool, uploaded by advance()
            return;
        case Kind::Description: {
            if (atlases.count(name))
                return trace("asset skipped: " + path + " (" + name + " is already loaded)");
            std::string xml;
            if (!readFile(path, xml)) return fail(path, "cannot read");
            b.descriptions.push_back({name, path, std::move(xml)});
            return;
        }
        case Kind::Sound: {
            if (sounds.count(name))
                return trace("asset skipped: " + path + " (" + name + " is already loaded)");
            auto snd = Sound::load(path);
            if (!snd) return fail(path, "cannot decode");
            b.sounds.emplace_back(name, std::move(snd));
            return;
        }
        case Kind::Unknown:
            return fail(path, "unknown kind of file");
        }
    }

    // Hands every picture of a new batch to the decoders at once.
    void submit(Batch& b) {
        static const bool imageInit = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
        (void)imageInit;
        b.loads.resize(b.files.size());
        b.soundLoads.resize(b.files.size());
        for (size_t i = 0; i < b.files.size() && !patient(); ++i) {
            const std::string& path = b.files[i];
            if (kindOf(path) == Kind::Sound && refusal(path).empty() && !sounds.count(assetName(path)))
                b.soundLoads[i] = SoundLoad::start(path);
        }
        if (!Texture::renderer()) return;
        for (size_t i = 0; i < b.files.size(); ++i) {
            const std::string& path = b.files[i];
            if (kindOf(path) == Kind::Picture && refusal(path).empty() && !atlases.count(assetName(path)))
                b.loads[i] = std::make_unique<Load>(path);
        }
    }

    // How far a picture is moved on in one call.
    struct Pace {
        SteadyClock::time_point deadline;   // copying stops here...
        bool atLeastOne = false;            // ...after one band at least
        bool wait = false;                  // all of it, waiting for the decode (a patient frame)
        bool patientRun = false;            // the run waits anyway: pages are made as they come
        std::function<void()> whileWaiting; // called before each wait for the decode
    };

    // Makes the texture of a picture whose size is known. Away from a patient run, a large page
    // is made only in memory touched beforehand (WarmMemory): false while it waits for that.
    bool makeTexture(Load& l, const decode::Job::Status& st, const Pace& pace) {
        const size_t bytes = size_t(st.width) * size_t(st.height) * 4;
        if (!pace.patientRun && bytes >= kWarmPage) {
            if (!decode::WarmMemory::get().release(bytes)) return false;
            lastPageBytes = bytes;
        }
        l.owner = Texture::renderer();
        l.texture = SDL_CreateTexture(l.owner, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, st.width,
                                      st.height);
        if (!l.texture) l.fail(std::string("upload: ") + SDL_GetError());
        return l.texture != nullptr;
    }

    // Copies what is decoded of a picture into its texture, as far as `pace` lets it.
    static void copyBands(Load& l, const decode::Job::Status& st, Pace& pace) {
        auto more = [&] {
            return pace.wait || std::exchange(pace.atLeastOne, false) || SteadyClock::now() < pace.deadline;
        };
        if (st.whole) {
            SDL_Surface* s = st.state == decode::Job::State::Done ? l.job->surface() : nullptr;
            while (s && l.uploaded < s->h && more()) {
                SDL_Rect band{0, l.uploaded, s->w, std::min(decode::kBandRows, s->h - l.uploaded)};
                SDL_UpdateTexture(l.texture, &band,
                                  static_cast<const uint8_t*>(s->pixels) + size_t(l.uploaded) * s->pitch,
                                  s->pitch);
                l.uploaded += band.h;
            }
            return;
        }
        decode::Band band;
        while (l.uploaded < st.height && more() && l.job->takeBand(band)) {
            SDL_Rect r{0, band.row, st.width, band.rows};
            SDL_UpdateTexture(l.texture, &r, band.pixels.data(), st.width * 4);
            l.uploaded += band.rows;
            l.job->giveBack(std::move(band));
        }
    }

    // Moves a picture on: its texture once its size is known, then the decoded bands into it.
    // True once it is finished or has failed.
    bool pump(Load& l, Pace pace) {
        using State = decode::Job::State;
        if (l.done || l.failed) return true;
        if (l.texture && l.owner != Texture::renderer()) { // gone with its renderer: again
            l.texture = nullptr;
            l.uploaded = 0;
            const std::string path = l.job->path();
            l.job->cancel();
            l.job = decode::Pool::get().submit(path);
        }
        for (;;) {
            const auto st = l.job->status();
            if (st.state == State::Failed || st.state == State::Cancelled) {
                l.fail(st.error.empty() ? "cannot decode" : st.error);
                return true;
            }
            if (st.sized && !l.texture && !makeTexture(l, st, pace)) return l.failed;
            if (l.texture) {
                copyBands(l, st, pace);
                if (l.uploaded >= st.height) {
                    heapDecodes = heapDecodes || st.whole;
                    l.opaque = l.job->status().opaque;
                    l.done = true;
                    l.job.reset(); // frees what was decoded
                    return true;
                }
            }
            if (!pace.wait) return false;
            if (pace.whileWaiting) pace.whileWaiting();
            l.job->decodeHere();
        }
    }

    // Moves the current file of a batch on. Returns true when it is done; false when it waits
    // for its decode (only when not `patient`) or has rows left to copy after the deadline.
    bool advance(Batch& b, bool patient, SteadyClock::time_point deadline, bool patientRun) {
        const std::string& path = b.files[b.next];
        if (!patientRun && b.soundLoads[b.next] && !sounds.count(assetName(path)))
            return advanceSound(b, path, *b.soundLoads[b.next]);
        if (kindOf(path) != Kind::Picture || !refusal(path).empty()) {
            loadOne(b, path);
            return true;
        }
        std::string name = assetName(path);
        std::unique_ptr<Load>& load = b.loads[b.next];
        if (atlases.count(name)) {
            load.reset();
            trace("asset skipped: " + path + " (" + name + " is already loaded)");
            return true;
        }
        if (!Texture::renderer()) {
            load.reset();
            fail(path, "no renderer");
            return true;
        }
        if (!load) load = std::make_unique<Load>(path); // no renderer when the batch began
        Pace pace{deadline, true, patient, patientRun, {}};
        // While this one is awaited, the pictures behind it keep their decoders going.
        if (patient) pace.whileWaiting = [this, &b] { pumpAhead(b, SteadyClock::time_point::max(), true); };
        if (!pump(*load, std::move(pace))) return false;
        if (load->failed) {
            fail(path, load->error);
            load.reset();
            return true;
        }
        SDL_SetTextureBlendMode(load->texture, SDL_BLENDMODE_BLEND);
        auto tex = Texture::adopt(std::exchange(load->texture, nullptr), true, load->opaque);
        load.reset();
        if (!tex) {
            fail(path, "upload");
            return true;
        }
        tex->name = name;
        b.pictures.push_back({tex->name, std::move(tex)});
        return true;
    }

    // A sound away from the frame thread, which only opens the mixer (its library loaded by then)
    // and takes the decoded sound. True once it is done or has failed; a patient run loads it on
    // the frame thread instead (loadOne), within its frame.
    bool advanceSound(Batch& b, const std::string& path, SoundLoad& l) {
        switch (l.stage.load()) {
        case SoundLoad::Read:
            if (!l.readOk) {
                loadOne(b, path); // traces why, as a load here would
                return true;
            }
            l.decode = std::make_unique<SoundDecode>(std::move(l.bytes), assetName(path));
            l.stage = SoundLoad::Decoding;
            decode::Pool::get().chore([keep = b.soundLoads[b.next]] {
                keep->decode->run();
                keep->stage = SoundLoad::Decoded;
            });
            return false;
        case SoundLoad::Decoded:
            if (auto snd = l.decode->take())
                b.sounds.emplace_back(assetName(path), std::move(snd));
            else
                fail(path, "cannot decode");
            l.decode.reset();
            return true;
        default:
            return false; // on the pool
        }
    }

    // The pictures after the current file: their textures and decoded bands, while time is left.
    void pumpAhead(Batch& b, SteadyClock::time_point deadline, bool patientRun) {
        for (size_t i = b.next + 1; i < b.loads.size() && SteadyClock::now() < deadline; ++i)
            if (b.loads[i]) pump(*b.loads[i], Pace{deadline, false, false, patientRun, {}});
    }

    // Gets memory ready for the next large pages pictures wait for (their sizes, or the last
    // page's while a size is unknown), and lets go of it when none waits.
    void prepareNextPages() {
        std::vector<size_t> need;
        for (auto& b : batches)
            for (size_t i = b->next; i < b->loads.size() && need.size() < decode::WarmMemory::kAhead; ++i) {
                const Load* l = b->loads[i].get();
                if (!l || l->texture || l->done || l->failed || !l->job) continue;
                const auto st = l->job->status();
                const size_t bytes = st.sized ? size_t(st.width) * size_t(st.height) * 4 : lastPageBytes;
                if (bytes >= kWarmPage) need.push_back(bytes);
            }
        decode::WarmMemory::get().want(need, softwareRenderer() ? decode::WarmMemory::Kind::Simd
                                                                : decode::WarmMemory::Kind::Aligned);
    }

    bool addTexture(const std::string& name, std::shared_ptr<Texture> t, const std::string& from) {
        if (!t) return false;
        auto [it, inserted] = textures.emplace(name, std::move(t));
        if (!inserted) trace("duplicate texture: " + name + " in " + from + " (kept the first)");
        return inserted;
    }

    // A batch's files are all read: pair pictures with descriptions and publish the names.
    void finish(Batch& b) {
        for (auto& d : b.descriptions) {
            auto pick = [&](const std::string& n) -> Picture* {
                for (auto& p : b.pictures)
                    if (p.name == n && !p.used) return &p;
                return nullptr;
            };
            Picture* pic = pick(d.name);
            if (!pic) pic = pick(assetName(TextureAtlas::imagePath(d.xml)));
            if (!pic) {
                fail(d.path, "no picture for this atlas");
                continue;
            }
            TextureAtlas atlas(pic->texture, d.xml, d.path);
            if (!atlas.ok()) {
                fail(d.path, "unreadable description");
                continue;
            }
            pic->used = true;
            atlases.insert(d.name);
            atlases.insert(pic->name);
            pages[d.name] = pages[pic->name] = pic->texture;
            for (auto& [n, t] : atlas.entries())
                addTexture(n, t, d.path);
        }
        for (auto& p : b.pictures) {
            if (p.used) continue;
            atlases.insert(p.name);
            pages[p.name] = p.texture;
            addTexture(p.name, p.texture, p.name);
        }
        for (auto& [n, snd] : b.sounds) {
            if (!sounds.emplace(n, snd).second) trace("duplicate sound: " + n + " (kept the first)");
        }
        b.pictures.clear();
        b.descriptions.clear();
        b.sounds.clear();
    }

    // Reports progress; returns false when the manager went away or was disposed meanwhile.
    static bool report(const std::shared_ptr<State>& self, Batch& b, double ratio) {
        if (b.progress) {
            auto cb = b.progress; // the callback may drop the batch
            cb(ratio);
        }
        return !self->disposed;
    }

    static bool softwareRenderer() {
        SDL_RendererInfo info{};
        return Texture::renderer() && SDL_GetRendererInfo(Texture::renderer(), &info) == 0 &&
               (info.flags & SDL_RENDERER_SOFTWARE);
    }

    // Tests on a manual clock (and runs without an application) wait for decodes, so that a
    // batch of n files reports 1 within n frames however slow the machine; a real clock never
    // waits.
    static bool patient() {
        Application* app = Application::current();
        return !app || (app->headless() && dynamic_cast<ManualClock*>(&app->clock()));
    }

    static void step(const std::shared_ptr<State>& self) {
        auto& s = *self;
        const bool waits = patient();
        advanceBatches(self, waits);
        if (!waits && !s.disposed) s.prepareNextPages();
        s.trimFreedPages();
    }

    // A released page's pixels went to the heap's free memory when its last holder let go; glibc
    // keeps that resident until trimmed (a page in the heap's middle is never given back by
    // itself), so it is given back then, on a decode thread.
    void trimFreedPages() {
        if (std::erase_if(released, [](const std::weak_ptr<Texture>& p) { return p.expired(); }) > 0)
            decode::Pool::get().chore([] { malloc_trim(0); });
    }

    static void advanceBatches(const std::shared_ptr<State>& self, bool waits) {
        auto& s = *self;
        unsigned thisRun = ++s.run;
        // Batches made during this run (by a progress callback) wait for the next frame.
        std::vector<std::shared_ptr<Batch>> now;
        for (auto& b : s.batches)
            if (b->createdRun < thisRun) now.push_back(b);
        const auto deadline = SteadyClock::now() + kFrameBudget;
        bool finishedAny = false;
        while (!now.empty()) {
            bool progressed = false;
            for (auto& bp : now) {
                Batch& b = *bp;
                if (b.next > b.files.size()) continue; // already reported 1
                if (b.next < b.files.size()) {
                    // A patient frame waits out its first file; nothing else ever blocks.
                    if (!s.advance(b, waits && !finishedAny, deadline, waits)) {
                        s.pumpAhead(b, deadline, waits);
                        continue;
                    }
                    finishedAny = true;
                }
                ++b.next;
                progressed = true;
                if (b.next >= b.files.size()) {
                    b.next = b.files.size() + 1;
                    s.finish(b);
                    std::erase(s.batches, bp);
                    // Pictures decoded whole went through the heap, and glibc keeps what they
                    // freed: it goes back to the system once nothing loads (bands never stay).
                    if (s.batches.empty() && std::exchange(s.heapDecodes, false))
                        decode::Pool::get().chore([] { malloc_trim(0); });
                    if (!report(self, b, 1.0)) return;
                } else if (!report(self, b, double(b.next) / double(b.files.size()))) {
                    return;
                }
                if (SteadyClock::now() >= deadline) return;
            }
            if (SteadyClock::now() >= deadline || !progressed) return;
        }
    }
};

AssetManager::AssetManager(std::string baseFolder) : s_(std::make_shared<State>()) {
    s_->base = std::move(baseFolder);
}

AssetManager::~AssetManager() {
    s_->disposed = true; // a hook run in progress holds the state and stops
}

void AssetManager::enqueue(const std::string& path) {
    if (s_->disposed) return;
    s_->queue.push_back(s_->resolve(path));
}

size_t AssetManager::numQueued() const {
    return s_->queue.size();
}

void AssetManager::loadQueue(Progress progress) {
    if (s_->disposed) return;
    auto b = std::make_shared<State::Batch>();
    b->files = std::exchange(s_->queue, {});
    b->progress = std::move(progress);
    b->createdRun = s_->run;
    s_->submit(*b);
    s_->batches.push_back(std::move(b));
    ensureHook();
}

bool AssetManager::isLoading() const {
    return !s_->batches.empty();
}

void AssetManager::ensureHook() {
    if (hooked_) return;
    hooked_ = true;
    std::weak_ptr<State> w = s_;
    hook_ = FrameHookHandle(FramePhase::Assets, [w] {
        if (auto s = w.lock(); s && !s->disposed) State::step(s);
    });
}

std::shared_ptr<Texture> AssetManager::texture(const std::string& name) const {
    auto it = s_->textures.find(name);
    if (it != s_->textures.end()) return it->second;
    if (s_->reportedMissing.insert("t:" + name).second) trace("missing texture: " + name);
    return nullptr;
}

bool AssetManager::hasTexture(const std::string& name) const {
    return s_->textures.count(name) > 0;
}

std::vector<std::shared_ptr<Texture>> AssetManager::textures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    for (auto it = s_->textures.lower_bound(prefix);
         it != s_->textures.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->second);
    if (out.empty() && s_->reportedMissing.insert("p:" + prefix).second)
        trace("missing texture: " + prefix + "* (no texture has this prefix)");
    return out;
}

std::vector<std::string> AssetManager::textureNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = s_->textures.lower_bound(prefix);
         it != s_->textures.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

bool AssetManager::addTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    if (s_->disposed) return false;
    return s_->addTexture(name, std::move(texture), "addTexture");
}

std::shared_ptr<Sound> AssetManager::sound(const std::string& name) const {
    auto it = s_->sounds.find(name);
    if (it != s_->sounds.end()) return it->second;
    if (s_->reportedMissing.insert("s:" + name).second) trace("missing sound: " + name);
    return nullptr;
}

bool AssetManager::hasSound(const std::string& name) const {
    return s_->sounds.count(name) > 0;
}

bool AssetManager::addSound(const std::string& name, std::shared_ptr<Sound> sound) {
    if (s_->disposed || !sound) return false;
    if (!s_->sounds.emplace(name, std::move(sound)).second) {
        trace("duplicate sound: " + name + " (kept the first)");
        return false;
    }
    return true;
}

bool AssetManager::release(const std::string& atlas) {
    auto& s = *s_;
    auto it = s.pages.find(atlas);
    if (it == s.pages.end()) return false;
    const Texture* page = it->second.get();
    s.released.push_back(it->second);
    std::erase_if(s.textures, [page](const auto& t) { return t.second->root() == page; });
    for (auto p = s.pages.begin(); p != s.pages.end();) {
        if (p->second.get() != page) {
            ++p;
            continue;
        }
        s.atlases.erase(p->first);
        p = s.pages.erase(p);
    }
    trace("asset released: " + atlas);
    ensureHook(); // which gives the pixels back once they are freed
    return true;
}

void AssetManager::dispose() {
    auto& s = *s_;
    s.pages.clear();
    s.batches.clear();
    s.queue.clear();
    s.textures.clear();
    s.sounds.clear();
    s.atlases.clear();
    s.disposed = true;
    hook_.reset();
    hooked_ = false;
}

std::string AssetManager::assetName(const std::string& path) {
    return fs::path(path).stem().string();
}

} // namespace platform
