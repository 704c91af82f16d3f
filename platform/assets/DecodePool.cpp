#include "platform/assets/DecodePool.h"

#include "platform/io/Files.h"
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>
#include <png.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>
#include <utility>

namespace platform::decode {

// The pitch is in bytes. Alpha is the top byte of a pixel, so 0x80ff0000 gives 0x80 and ends the
// scan at once; zero rows count as opaque.
bool rowsOpaque(const uint8_t* pixels, size_t pitch, int width, int rows) {
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * pitch);
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

namespace {

// A picture SDL_image decodes whole, converted to ARGB8888, with its opacity.
struct Whole {
    // Null means the decode failed and error says why.
    SurfacePtr surface;
    bool opaque = false;
    std::string error;
};

Whole decodeWhole(const std::string& path) {
    Whole d;
    // Only a regular file, opened without waiting: a FIFO in a stored picture's place would
    // hold this thread, and a frame on a manual clock waits for it.
    Files::ReadFailure why = Files::ReadFailure::None;
    std::FILE* file = Files::openRegular(path, &why);
    SDL_RWops* rw = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
    if (!rw) {
        if (file) std::fclose(file);
        d.error = std::string("cannot read: ") + Files::toString(why);
        return d;
    }
    d.surface.reset(IMG_Load_RW(rw, 1));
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

} // namespace

// libpng reading rows into ARGB8888 (blue first, alpha or an opaque filler last): the bytes
// SDL_image and a conversion to ARGB8888 give for the same files.
class PngRows {
public:
    // Also cleans up after an open() that gave up halfway, hence the test of each handle.
    ~PngRows() {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
        if (file_) std::fclose(file_);
    }

    // False for a file this reader does not take (or cannot read): it is decoded whole.
    bool open(const std::string& path) {
        file_ = Files::openRegular(path);
        if (!file_) return false;
        unsigned char sig[8];
        if (std::fread(sig, 1, sizeof sig, file_) != sizeof sig || png_sig_cmp(sig, 0, sizeof sig))
            return false;
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngRows::onError, &PngRows::onWarning);
        if (!png_) return false;
        info_ = png_create_info_struct(png_);
        if (!info_) return false;
        if (setjmp(png_jmpbuf(png_))) return false;
        png_init_io(png_, file_);
        png_set_sig_bytes(png_, sizeof sig);
        png_read_info(png_, info_);
        png_uint_32 w = 0, h = 0;
        int depth = 0, type = 0, interlace = 0;
        png_get_IHDR(png_, info_, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
        if (depth != 8 || interlace != PNG_INTERLACE_NONE ||
            (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA) ||
            png_get_valid(png_, info_, PNG_INFO_tRNS) || w == 0 || h == 0 || w > 16384 || h > 16384)
            return false;
        png_set_bgr(png_);
        if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png_, 0xff, PNG_FILLER_AFTER);
        png_read_update_info(png_, info_);
        if (png_get_rowbytes(png_, info_) != size_t(w) * 4) return false;
        width_ = int(w);
        height_ = int(h);
        alpha_ = type == PNG_COLOR_TYPE_RGBA;
        return true;
    }

    // Continues at the row where the previous call stopped, since libpng keeps the position. The
    // jump target is set again because the one from open() died when that call returned. After a
    // failure dst may be partly filled.
    bool read(uint8_t* dst, size_t pitch, int rows) {
        if (setjmp(png_jmpbuf(png_))) return false;
        for (int y = 0; y < rows; ++y)
            png_read_row(png_, dst + size_t(y) * pitch, nullptr);
        return true;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool alpha() const { return alpha_; }
    std::string error() const { return error_[0] ? error_ : "cannot decode"; }

private:
    // libpng requires that this handler does not return, so it saves the message, cut to fit
    // error_, and jumps to the latest setjmp.
    static void onError(png_structp png, png_const_charp msg) {
        auto* self = static_cast<PngRows*>(png_get_error_ptr(png));
        std::snprintf(self->error_, sizeof self->error_, "%s", msg ? msg : "cannot decode");
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}

    std::FILE* file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int width_ = 0, height_ = 0;
    bool alpha_ = false;
    char error_[160] = "";
};

// ---- Job

Job::Job(std::string path) : path_(std::move(path)), pool_(Pool::get()) {}
Job::~Job() = default;

// Copies everything under one lock, so the state, size and error belong to the same moment.
Job::Status Job::status() const {
    std::lock_guard lock(pool_.m_);
    Status s;
    s.state = state_;
    s.sized = sized_;
    s.width = width_;
    s.height = height_;
    s.opaque = opaque_;
    s.whole = isWhole_;
    s.error = error_;
    return s;
}

// Bands come out in row order, top first. False means only that none is ready now: the job may
// still be running, and a Done or Failed job may still hold bands to take.
bool Job::takeBand(Band& out) {
    std::lock_guard lock(pool_.m_);
    if (ready_.empty()) return false;
    out = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

// Returning a band is what wakes a Paused job, so a receiver that keeps its bands stalls the
// picture. The buffer is reused for a later band.
void Job::giveBack(Band&& band) {
    std::lock_guard lock(pool_.m_);
    if (state_ == State::Cancelled) return;
    spare_.push_back(std::move(band));
    if (state_ == State::Paused) pool_.requeue(shared_from_this());
}

// Stays null for a picture delivered in bands, even when Done. The job keeps ownership, and
// cancel() frees the surface.
SDL_Surface* Job::surface() const {
    std::lock_guard lock(pool_.m_);
    return state_ == State::Done ? whole_.get() : nullptr;
}

// Lets the caller push a picture forward itself. A waiting job is run here until one band is
// ready, or to its end if decoded whole, without regard to kOpenPictures. If a worker already has
// it, the call waits for a band or a change of state and returns false.
bool Job::decodeHere() {
    std::unique_lock lock(pool_.m_);
    if (state_ == State::Queued || state_ == State::Paused) {
        if (!open_) {
            open_ = true;
            ++pool_.open_;
        }
        state_ = State::Running;
        lock.unlock();
        run(1);
        return true;
    }
    if (state_ == State::Running)
        pool_.progress_.wait(lock, [this] { return state_ != State::Running || !ready_.empty(); });
    return false;
}

void Job::cancel() {
    std::lock_guard lock(pool_.m_);
    const State was = state_;
    if (was == State::Cancelled) return;
    state_ = State::Cancelled;
    ready_.clear();
    spare_.clear();
    whole_.reset();
    // A running job is closed by its runner when it sees the state.
    if (was != State::Running) {
        // Nobody is inside the reader in these states. During Running it is used without the lock,
        // so freeing it here would pull it from under the decode.
        rows_.reset();
        pool_.close(*this);
    }
}

// Call with the pool's lock held. A cancel that arrived during decoding wins over the result
// passed in. Bands of a Done or Failed job are kept so the receiver can drain them.
bool Job::finishLocked(State s) {
    if (state_ == State::Cancelled) s = State::Cancelled;
    if (s == State::Cancelled) {
        ready_.clear();
        spare_.clear();
    }
    state_ = s;
    rows_.reset();
    pool_.close(*this);
    return s != State::Cancelled;
}

// Call without the lock, with the job already Running and counted as open. The ring is the number
// of ready bands at which the job pauses: with 1 and nothing ready, it decodes one band, loops and
// returns as Paused.
void Job::run(size_t ring) {
    if (!rows_ && !sized_) { // first turn: the header
        auto reader = std::make_unique<PngRows>();
        if (reader->open(path_)) {
            std::lock_guard lock(pool_.m_);
            width_ = reader->width();
            height_ = reader->height();
            sized_ = true;
            rows_ = std::move(reader);
            pool_.progress_.notify_all();
        } else {
            // Closes the file and frees libpng's buffers before SDL_image opens the same path.
            reader.reset();
            Whole d = decodeWhole(path_);
            std::lock_guard lock(pool_.m_);
            if (state_ != State::Cancelled) {
                if (d.surface) {
                    width_ = d.surface->w;
                    height_ = d.surface->h;
                    sized_ = true;
                    isWhole_ = true;
                    opaque_ = d.opaque;
                    whole_ = std::move(d.surface);
                } else {
                    error_ = d.error;
                }
            }
            // whole_ is empty after a cancel too; finishLocked then turns Failed into Cancelled.
            finishLocked(whole_ ? State::Done : State::Failed);
            return;
        }
    }
    const int w = width_, h = height_;
    for (;;) {
        Band band;
        {
            std::lock_guard lock(pool_.m_);
            if (state_ == State::Cancelled) {
                finishLocked(State::Cancelled);
                return;
            }
            // Stopping between bands keeps the join at process end from waiting for the rest of a
            // large picture.
            if (ready_.size() >= ring || pool_.stop_) {
                state_ = State::Paused;
                pool_.progress_.notify_all();
                return;
            }
            if (!spare_.empty()) {
                band = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        // Only the running thread changes decodedRows_, so it is read here without the lock. The
        // last band may be short: if bands had 64 rows, a height of 100 would give 64 and 36.
        band.row = decodedRows_;
        band.rows = std::min(kBandRows, h - band.row);
        const size_t bytes = size_t(band.rows) * size_t(w) * 4;
        // A fresh band has size 0 and gets a buffer here; a returned one is kept when large
        // enough.
        if (band.pixels.size() < bytes) band.pixels = Pixels(bytes);
        const bool ok = rows_->read(band.pixels.data(), size_t(w) * 4, band.rows);
        // Pictures without alpha carry the 0xff filler, so their pixels need no scan. The scan
        // runs before locking because it may visit every pixel.
        const bool opaque =
            ok && (!rows_->alpha() || rowsOpaque(band.pixels.data(), size_t(w) * 4, w, band.rows));
        std::lock_guard lock(pool_.m_);
        if (!ok) {
            if (state_ != State::Cancelled) error_ = rows_->error();
            finishLocked(State::Failed);
            return;
        }
        if (state_ == State::Cancelled) {
            finishLocked(State::Cancelled);
            return;
        }
        // One band with a see-through pixel decides for the whole picture, so the flag is settled
        // only when the last band is in.
        if (!opaque) opaque_ = false;
        decodedRows_ += band.rows;
        ready_.push_back(std::move(band));
        // The last band is queued under the same lock that sets Done, so whoever sees Done can
        // already take it.
        if (decodedRows_ >= h) {
            finishLocked(State::Done);
            return;
        }
        pool_.progress_.notify_all();
    }
}

// ---- Pool

namespace {
// Stops and joins the workers when the process ends; the pool itself stays, so that jobs
// may still be cancelled by objects destroyed later.
struct Joiner {
    std::function<void()> fn;
    ~Joiner() { fn(); }
};
} // namespace

Pool& Pool::get() {
    static Pool* pool = new Pool(); // never destroyed (see Joiner)
    return *pool;
}

void Pool::start() {
    started_ = true;
#ifdef M_ARENA_MAX
    // Each thread would get a heap (arena) of its own, and what is freed in one stays resident
    // for that one alone: 7 MiB at the table. The workers allocate little, so they share the
    // main heap, where the frame thread reuses what they free.
    mallopt(M_ARENA_MAX, 1);
#endif
    const unsigned hw = std::max(2u, std::thread::hardware_concurrency());
    const unsigned n = std::min(unsigned(kOpenPictures), hw - 1);
    try {
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] { work(); });
    } catch (const std::exception&) {
    }
    threaded_ = !threads_.empty();
    static Joiner joiner{[this] {
        {
            std::lock_guard lock(m_);
            stop_ = true;
            chores_.clear();
        }
        work_.notify_all();
        for (auto& t : threads_)
            t.join();
        threads_.clear();
        threaded_ = false;
    }};
}

std::shared_ptr<Job> Pool::submit(const std::string& path) {
    auto job = std::make_shared<Job>(path);
    std::unique_lock lock(m_);
    if (!started_) start();
    if (!threaded_) { // no thread to spare: decode here, whole
        // Counted as open like any other job, because close() will take it off the count again.
        // The huge ring means it does not pause for the receiver.
        job->open_ = true;
        ++open_;
        job->state_ = Job::State::Running;
        lock.unlock();
        job->run(size_t(-1));
        return job;
    }
    queue_.push_back(job);
    work_.notify_one();
    return job;
}

// Without workers, or while stopping, fn runs on the calling thread before this returns. The lock
// is dropped first, so fn may use the pool.
void Pool::chore(std::function<void()> fn) {
    std::unique_lock lock(m_);
    if (!started_) start();
    if (!threaded_ || stop_) {
        lock.unlock();
        fn();
        return;
    }
    chores_.push_back(std::move(fn));
    work_.notify_one();
}

// Call with the lock held. Going to the front lets a started picture finish, and free its open
// slot, ahead of new ones.
void Pool::requeue(const std::shared_ptr<Job>& job) {
    job->state_ = Job::State::Queued;
    queue_.push_front(job);
    work_.notify_one();
}

// Call with the lock held. The open_ flag makes a second call harmless, so the count drops once
// per opening. Workers are woken because a new picture may now fit under the limit.
void Pool::close(Job& job) {
    if (job.open_) {
        job.open_ = false;
        --open_;
        work_.notify_all();
    }
    progress_.notify_all();
}

// Holds the lock except while running a job or a chore. Chores go before pictures.
void Pool::work() {
    // Background work: the frame thread (and a software GL's own threads) go first.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
    std::unique_lock lock(m_);
    // The first queued picture that may run: one already open, or a new one while fewer
    // than kOpenPictures are open. Entries of pictures taken elsewhere are dropped.
    auto pick = [this]() -> std::shared_ptr<Job> {
        for (auto it = queue_.begin(); it != queue_.end();) {
            if ((*it)->state_ != Job::State::Queued) {
                it = queue_.erase(it);
                continue;
            }
            // At the limit a new picture stays in its place and the search goes on, so an open one
            // behind it can still run.
            if ((*it)->open_ || open_ < kOpenPictures) {
                auto job = std::move(*it);
                queue_.erase(it);
                return job;
            }
            ++it;
        }
        return nullptr;
    };
    for (;;) {
        std::shared_ptr<Job> job;
        // The order matters: pick() takes a job out of the queue, so it runs only when neither a
        // stop nor a chore would make the loop ignore that job.
        work_.wait(lock, [&] {
            if (stop_ || !chores_.empty()) return true;
            job = pick();
            return job != nullptr;
        });
        if (stop_) return;
        if (!job) {
            auto fn = std::move(chores_.front());
            chores_.pop_front();
            lock.unlock();
            fn();
            lock.lock();
            continue;
        }
        // Still under the lock held during pick(), so no other thread can claim the job before it
        // is marked Running.
        if (!job->open_) {
            job->open_ = true;
            ++open_;
        }
        job->state_ = Job::State::Running;
        lock.unlock();
        job->run(kRingBands);
        // Dropped before locking again: if this is the last reference, the job's memory is freed
        // without holding up the pool.
        job.reset();
        lock.lock();
    }
}

// ---- WarmMemory

namespace {
constexpr size_t kPage = 4096;

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
// Bytes that malloc currently holds in blocks mapped on their own, outside the heap.
size_t mappedBytes() {
    return mallinfo2().hblkhd;
}
#else
// With no figure to compare, want() never sees a rise and keeps its first allocation.
size_t mappedBytes() {
    return 0;
}
#endif
} // namespace

struct WarmMemory::Block {
    void* p = nullptr;
    size_t size = 0;
    Kind kind = Kind::Simd;
    std::atomic<bool> ready{false}; // the worker has touched every page
    // Must not run before ready is set, since a worker may still be writing to the memory.
    ~Block() { freeMemory(); }
    void freeMemory() {
        if (kind == Kind::Simd)
            SDL_SIMDFree(p);
        else
            std::free(p);
        p = nullptr;
    }
    void* allocate() {
        // An aligned allocation asks the allocator for its size plus the alignment and a little
        // more: 128 bytes cover that for 64.
        return kind == Kind::Simd ? SDL_SIMDAlloc(size) : std::malloc(size + 128);
    }
};

WarmMemory& WarmMemory::get() {
    static WarmMemory* w = new WarmMemory(); // never destroyed: a worker may still touch a block
    return *w;
}

// The acquire load pairs with the worker's release store, so its last write to a block comes
// before the free.
void WarmMemory::sweep() {
    std::erase_if(retired_,
                  [](const std::unique_ptr<Block>& b) { return b->ready.load(std::memory_order_acquire); });
}

// A ready block is freed on return; one still being touched is parked until a later sweep().
void WarmMemory::retire(std::unique_ptr<Block> b) {
    if (!b->ready.load(std::memory_order_acquire)) retired_.push_back(std::move(b));
}

// Makes the held blocks match the first kAhead sizes, reusing what fits and retiring the rest.
void WarmMemory::want(const std::vector<size_t>& sizes, Kind kind) {
    sweep();
    std::vector<std::unique_ptr<Block>> keep;
    for (size_t i = 0; i < sizes.size() && i < kAhead; ++i) {
        const size_t need = sizes[i];
        // The smallest held block that fits, else a new one.
        auto best = blocks_.end();
        // Blocks already claimed for an earlier size are null here. Holding 1 MB and 4 MB, a need
        // of 2 MB takes the 4 MB block.
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (*it && (*it)->kind == kind && (*it)->size >= need &&
                (best == blocks_.end() || (*it)->size < (*best)->size))
                best = it;
        if (best != blocks_.end()) {
            keep.push_back(std::move(*best));
            continue;
        }
        auto b = std::make_unique<Block>();
        b->size = need;
        b->kind = kind;
        // A block the allocator maps on its own is unmapped when freed and never reaches the
        // page; freeing one raises glibc's threshold for mapping blocks of its size, so the
        // second comes from the heap, where the page will find it.
        const size_t before = mappedBytes();
        b->p = b->allocate();
        if (b->p && mappedBytes() > before) {
            b->freeMemory();
            b->p = b->allocate();
        }
        if (!b->p) {
            b->ready = true; // nothing to wait for
        } else {
            Block* raw = b.get(); // freed only once ready
            Pool::get().chore([raw] {
                // One write per page makes the kernel supply its memory now, on the worker: 10000
                // bytes are touched at 0, 4096 and 8192. Volatile keeps the compiler from dropping
                // the writes.
                auto* p = static_cast<volatile uint8_t*>(raw->p);
                for (size_t k = 0; k < raw->size; k += kPage)
                    p[k] = 0;
                raw->ready.store(true, std::memory_order_release);
            });
        }
        keep.push_back(std::move(b));
    }
    for (auto& b : blocks_)
        if (b) retire(std::move(b));
    blocks_ = std::move(keep);
}

// Frees the first ready block that is large enough, not the smallest, so that an allocation
// following it can reuse memory already touched. False means no such block is ready.
bool WarmMemory::release(size_t bytes) {
    sweep();
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
        Block& b = **it;
        // A block without memory passes for any size, so a failed allocation does not keep the
        // caller waiting.
        if (!b.ready.load(std::memory_order_acquire) || (b.p && b.size < bytes)) continue;
        blocks_.erase(it); // frees it
        return true;
    }
    return false;
}

// ---- Pixels

Pixels::Pixels(size_t bytes) {
    // A mapping of its own goes back to the system when freed, apart from the heap. Zero bytes
    // make mmap fail and so throw.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(p);
    size_ = bytes;
}

Pixels::~Pixels() {
    if (data_) munmap(data_, size_);
}

Pixels::Pixels(Pixels&& o) noexcept
    : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}

Pixels& Pixels::operator=(Pixels&& o) noexcept {
    // Without this test, moving an object onto itself would unmap the memory and keep its address.
    if (this != &o) {
        if (data_) munmap(data_, size_);
        data_ = std::exchange(o.data_, nullptr);
        size_ = std::exchange(o.size_, 0);
    }
    return *this;
}

} // namespace platform::decode
