#pragma once

// Pictures decoded on a few worker threads for AssetManager (internal to the platform).
//
// An 8-bit RGB or RGBA PNG without interlacing (every atlas page) is read row by row straight
// into ARGB8888 bands of kBandRows rows; a picture holds at most kRingBands decoded bands
// that the frame thread has not copied into its texture yet, and pauses (freeing its thread)
// until one is taken. Only kOpenPictures pictures are decoding or paused at once. So the
// memory in flight is a few bands per picture, not whole pages. Any other picture (JPEG,
// palettes, 16 bits) is decoded whole by SDL_image and converted to ARGB8888.

#include "platform/render/SurfacePtr.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::decode {

constexpr int kBandRows = 128;
constexpr size_t kRingBands = 4;
constexpr int kOpenPictures = 4;

// Memory of a band, mapped apart from the heap so that it goes back to the system the moment
// it is freed.
class Pixels {
public:
    Pixels() = default;
    explicit Pixels(size_t bytes);
    ~Pixels();
    Pixels(Pixels&& o) noexcept;
    Pixels& operator=(Pixels&& o) noexcept;
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Rows [row, row + rows) of a picture, ARGB8888, pitch width * 4.
struct Band {
    int row = 0, rows = 0;
    Pixels pixels;
};

class PngRows;
class Pool;

// One picture on its way from its file. Made by Pool::submit; read by the frame thread.
class Job : public std::enable_shared_from_this<Job> {
public:
    explicit Job(std::string path);
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    enum class State { Queued, Running, Paused, Done, Failed, Cancelled };
    struct Status {
        State state = State::Queued;
        bool sized = false; // width and height are known
        int width = 0, height = 0;
        bool opaque = false; // meaningful once done
        bool whole = false;  // decoded at once: the rows are in surface(), not in bands
        std::string error;
    };
    Status status() const;
    const std::string& path() const { return path_; }

    // The next decoded band in row order, if one is ready.
    bool takeBand(Band& out);
    // Hands a copied band back for reuse; a paused picture goes back to the workers.
    void giveBack(Band&& band);
    // A whole-decoded picture once done (null otherwise).
    SDL_Surface* surface() const;

    // For a caller that must have this picture now: decodes its next band on the calling
    // thread when no worker is at it (true), or waits until a worker makes progress (false).
    bool decodeHere();
    // Stops decoding; nothing more arrives. Frees what is held.
    void cancel();

private:
    friend class Pool;
    // Decodes bands until `ring` are ready, the picture ends or it is cancelled. Runs without
    // the lock, on whichever thread set the state to Running.
    void run(size_t ring);
    bool finishLocked(State s); // to Done, Failed or Cancelled; false if already cancelled

    std::string path_;
    Pool& pool_;
    // Guarded by the pool's mutex.
    State state_ = State::Queued;
    bool open_ = false; // counted among the pool's open pictures
    bool sized_ = false;
    int width_ = 0, height_ = 0;
    bool opaque_ = true;
    int decodedRows_ = 0;
    std::deque<Band> ready_;
    std::vector<Band> spare_;
    std::string error_;
    SurfacePtr whole_;
    bool isWhole_ = false;
    // Touched only by the thread running the job.
    std::unique_ptr<PngRows> rows_;
};

// The decoding threads of the run, shared by every AssetManager.
class Pool {
public:
    static Pool& get();
    std::shared_ptr<Job> submit(const std::string& path);
    // A short task run before any picture (touching memory ahead of a texture).
    void chore(std::function<void()> fn);

private:
    friend class Job;
    Pool() = default;
    void start();
    void work();
    void requeue(const std::shared_ptr<Job>& job); // under the lock
    void close(Job& job);                          // under the lock: no longer open

    std::mutex m_;
    std::condition_variable work_;     // workers: something to do
    std::condition_variable progress_; // callers of decodeHere: a band arrived or a job ended
    std::deque<std::shared_ptr<Job>> queue_;
    std::deque<std::function<void()>> chores_;
    int open_ = 0;
    bool started_ = false;
    bool threaded_ = false;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// Pages made by the renderer are zero-filled first; in memory the process has not touched
// yet that costs one page fault per 4 KiB, 10-25 ms for a 2048 page on the frame thread. So the
// memory is touched on a worker beforehand and freed just before the page is made, and the
// allocator hands that same memory, already mapped, to the page: the block is asked for the way
// the renderer asks for its pixels (the software renderer through SDL_SIMDAlloc; Mesa's
// software GL aligned to 64 bytes), so that it takes the free memory that fits the page best
// and is then itself the best fit for the page. Where that does not happen the page is made as
// it would have been. Frame thread only.
class WarmMemory {
public:
    static constexpr size_t kAhead = 2; // pages prepared at most
    enum class Kind { Simd, Aligned };  // the software renderer's way, GL's

    static WarmMemory& get();
    // The sizes of the next pages to be made, the first first: memory for the first kAhead of
    // them is kept or prepared, anything else let go (an empty list lets everything go).
    void want(const std::vector<size_t>& sizes, Kind kind);
    // True (the memory is freed for the page about to be made) once memory of at least
    // `bytes` is ready; false while it is not.
    bool release(size_t bytes);

private:
    struct Block;
    WarmMemory() = default;
    void retire(std::unique_ptr<Block> b);
    void sweep(); // frees retired blocks whose touching has ended
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::unique_ptr<Block>> retired_; // still being touched when let go
};

// Whether every pixel of `rows` rows of ARGB8888 is opaque.
bool rowsOpaque(const uint8_t* pixels, size_t pitch, int width, int rows);

} // namespace platform::decode
