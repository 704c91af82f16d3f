#include "platform/assets/AssetManager.h"

#include "platform/app/Application.h"
#include "platform/app/Trace.h"
#include "platform/media/Sound.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace platform {
namespace fs = std::filesystem;

namespace {

// Work done per frame before the rest of the frame gets its turn. A patient run (a manual
// clock) still finishes at least one file per frame.
constexpr auto kFrameBudget = std::chrono::milliseconds(4);
// Pictures are copied into their textures this many rows at a time, so that one large page
// is spread over several frames instead of stalling one.
constexpr int kUploadRows = 128;

enum class Kind { Picture, Description, Sound, Unknown };

Kind kindOf(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return Kind::Picture;
    if (ext == ".xml") return Kind::Description;
    if (ext == ".mp3" || ext == ".ogg" || ext == ".wav") return Kind::Sound;
    return Kind::Unknown;
}

// "%20" and the like in a file URL; malformed escapes stay as they are.
std::string decodeFileUrl(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit((unsigned char)s[i + 1]) &&
            std::isxdigit((unsigned char)s[i + 2]) && s.compare(i, 3, "%00") != 0) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct Decoded {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface; // ARGB8888
    bool opaque = false;
    std::string error;
};

// Pictures are decoded, converted to the texture format and checked for transparency on the
// workers; only the copy into the texture happens on the frame thread.
Decoded decodePicture(const std::string& path) {
    Decoded d;
    d.surface.reset(IMG_Load(path.c_str()));
    if (!d.surface) {
        d.error = IMG_GetError();
        return d;
    }
    if (d.surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        const bool alpha = d.surface->format->Amask != 0;
        d.surface.reset(SDL_ConvertSurfaceFormat(d.surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!d.surface) {
            d.error = SDL_GetError();
            return d;
        }
        d.opaque = !alpha || Texture::surfaceOpaque(d.surface.get());
    } else {
        d.opaque = Texture::surfaceOpaque(d.surface.get());
    }
    return d;
}

// One decode, shared by the worker that does it and the batch that waits for it.
struct Job {
    std::string path;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    Decoded result;

    bool ready() {
        std::lock_guard lock(m);
        return done;
    }
    void wait() {
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return done; });
    }
};

// A few threads decoding pictures for every manager of the run. Jobs whose batch went away
// are still decoded and then dropped.
class DecodePool {
public:
    static DecodePool& get() {
        static DecodePool pool;
        return pool;
    }
    std::shared_ptr<Job> submit(const std::string& path) {
        auto job = std::make_shared<Job>();
        job->path = path;
        std::lock_guard lock(m_);
        if (threads_.empty()) {
            const unsigned hw = std::max(2u, std::thread::hardware_concurrency());
            const unsigned n = std::min(4u, hw - 1);
            try {
                for (unsigned i = 0; i < n; ++i)
                    threads_.emplace_back([this] { work(); });
            } catch (const std::exception&) {
            }
        }
        if (threads_.empty()) { // no thread to spare: decode here
            job->result = decodePicture(path);
            job->done = true;
            return job;
        }
        queue_.push_back(job);
        cv_.notify_one();
        return job;
    }
    ~DecodePool() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
            queue_.clear();
        }
        cv_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

private:
    void work() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            Decoded d = decodePicture(job->path);
            {
                std::lock_guard lock(job->m);
                job->result = std::move(d);
                job->done = true;
            }
            job->cv.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

// A decoded picture on its way into a texture, a band of rows per step.
struct Upload {
    SDL_Renderer* owner = Texture::renderer();
    SDL_Texture* texture = nullptr;
    int row = 0;
    ~Upload() {
        // A renderer that went away took its textures with it.
        if (texture && owner == Texture::renderer()) SDL_DestroyTexture(texture);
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
        std::vector<std::shared_ptr<Job>> jobs; // per file: the decode of each picture
        std::unique_ptr<Upload> upload;         // the current picture's texture, part copied
    };

    std::string base;
    std::vector<std::string> queue;
    std::vector<std::shared_ptr<Batch>> batches;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::string, std::shared_ptr<Sound>> sounds;
    std::set<std::string> atlases; // names of the atlases and single pictures loaded
    mutable std::set<std::string> reportedMissing;
    unsigned run = 0;
    bool disposed = false;

    std::string resolve(const std::string& p) const {
        std::string path = p;
        if (path.rfind("file://", 0) == 0) path = decodeFileUrl(path.substr(7));
        if (path.empty() || fs::path(path).is_absolute() || base.empty()) return path;
        return (fs::path(base) / path).string();
    }

    static void fail(const std::string& path, const std::string& why) {
        trace("asset failed: " + path + " (" + why + ")");
    }

    void loadOne(Batch& b, const std::string& path) {
        if (path.find("://") != std::string::npos) return fail(path, "not a local file");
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
        b.jobs.resize(b.files.size());
        if (!Texture::renderer()) return;
        for (size_t i = 0; i < b.files.size(); ++i) {
            const std::string& path = b.files[i];
            if (kindOf(path) == Kind::Picture && path.find("://") == std::string::npos &&
                !atlases.count(assetName(path)))
                b.jobs[i] = DecodePool::get().submit(path);
        }
    }

    // Moves the current file of a batch on. Returns true when it is done; false when it waits
    // for its decode (only when not `patient`) or has rows left to copy after the deadline.
    bool advance(Batch& b, bool patient, std::chrono::steady_clock::time_point deadline) {
        const std::string& path = b.files[b.next];
        if (kindOf(path) != Kind::Picture || path.find("://") != std::string::npos) {
            loadOne(b, path);
            return true;
        }
        std::string name = assetName(path);
        if (atlases.count(name)) {
            trace("asset skipped: " + path + " (" + name + " is already loaded)");
            return true;
        }
        if (b.upload && b.upload->owner != Texture::renderer()) b.upload.reset();
        if (!Texture::renderer()) {
            fail(path, "no renderer");
            return true;
        }
        std::shared_ptr<Job>& job = b.jobs[b.next];
        if (!job) job = DecodePool::get().submit(path); // no renderer when the batch began
        if (!job->ready()) {
            if (!patient) return false;
            job->wait();
        }
        Decoded& d = job->result;
        if (!d.surface) {
            fail(path, d.error.empty() ? "cannot decode" : d.error);
            job.reset();
            return true;
        }
        SDL_Surface* s = d.surface.get();
        if (!b.upload) {
            b.upload = std::make_unique<Upload>();
            b.upload->texture = SDL_CreateTexture(Texture::renderer(), SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_STATIC, s->w, s->h);
            if (!b.upload->texture) {
                fail(path, std::string("upload: ") + SDL_GetError());
                b.upload.reset();
                job.reset();
                return true;
            }
        }
        Upload& u = *b.upload;
        do {
            const int rows = std::min(kUploadRows, s->h - u.row);
            SDL_Rect band{0, u.row, s->w, rows};
            SDL_UpdateTexture(u.texture, &band,
                              static_cast<const uint8_t*>(s->pixels) + size_t(u.row) * s->pitch, s->pitch);
            u.row += rows;
        } while (u.row < s->h && (patient || std::chrono::steady_clock::now() < deadline));
        if (u.row < s->h) return false;
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        auto tex = Texture::adopt(std::exchange(u.texture, nullptr), true, d.opaque);
        b.upload.reset();
        job.reset(); // frees the decoded pixels
        if (!tex) {
            fail(path, "upload");
            return true;
        }
        tex->name = name;
        b.pictures.push_back({tex->name, std::move(tex)});
        return true;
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
            for (auto& [n, t] : atlas.entries())
                addTexture(n, t, d.path);
        }
        for (auto& p : b.pictures) {
            if (p.used) continue;
            atlases.insert(p.name);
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

    // Tests on a manual clock (and runs without an application) wait for decodes, so that a
    // batch of n files reports 1 within n frames however slow the machine; a real clock never
    // waits.
    static bool patient() {
        Application* app = Application::current();
        return !app || (app->headless() && dynamic_cast<ManualClock*>(&app->clock()));
    }

    static void step(const std::shared_ptr<State>& self) {
        auto& s = *self;
        unsigned thisRun = ++s.run;
        // Batches made during this run (by a progress callback) wait for the next frame.
        std::vector<std::shared_ptr<Batch>> now;
        for (auto& b : s.batches)
            if (b->createdRun < thisRun) now.push_back(b);
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + kFrameBudget;
        const bool waits = patient();
        bool finishedAny = false;
        while (!now.empty()) {
            bool progressed = false;
            for (auto& bp : now) {
                Batch& b = *bp;
                if (b.next > b.files.size()) continue; // already reported 1
                if (b.next < b.files.size()) {
                    // A patient frame waits out its first file; nothing else ever blocks.
                    if (!s.advance(b, waits && !finishedAny, deadline)) continue;
                    finishedAny = true;
                }
                ++b.next;
                progressed = true;
                if (b.next >= b.files.size()) {
                    b.next = b.files.size() + 1;
                    s.finish(b);
                    std::erase(s.batches, bp);
                    // Freed decode buffers go back to the system once nothing loads.
                    if (s.batches.empty()) malloc_trim(0);
                    if (!report(self, b, 1.0)) return;
                } else if (!report(self, b, double(b.next) / double(b.files.size()))) {
                    return;
                }
                if (Clock::now() >= deadline) return;
            }
            if (Clock::now() >= deadline || !progressed) return;
        }
    }
};

AssetManager::AssetManager(std::string baseFolder) : s_(std::make_shared<State>()) {
    s_->base = std::move(baseFolder);
}

AssetManager::~AssetManager() {
    s_->disposed = true; // a hook run in progress holds the state and stops
}

const std::string& AssetManager::baseFolder() const {
    return s_->base;
}
void AssetManager::setBaseFolder(std::string folder) {
    s_->base = std::move(folder);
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

void AssetManager::dispose() {
    auto& s = *s_;
    s.batches.clear();
    s.queue.clear();
    s.textures.clear();
    s.sounds.clear();
    s.atlases.clear();
    s.disposed = true;
    hook_.reset();
    hooked_ = false;
}

bool AssetManager::fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string AssetManager::firstExisting(const std::string& storageRoot, const std::string& installRoot,
                                        const std::string& relative) {
    for (const std::string* root : {&storageRoot, &installRoot}) {
        if (root->empty()) continue;
        std::string p = (fs::path(*root) / relative).string();
        if (fileExists(p)) return p;
    }
    return {};
}

std::string AssetManager::assetName(const std::string& path) {
    return fs::path(path).stem().string();
}

} // namespace platform
