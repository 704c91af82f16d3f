#pragma once
// Damage done to a stored file, as a careful tester would do it by hand, and a guard that keeps a
// FIFO from holding a test for ever. Header-only (standard library and POSIX), so that unit tests
// and the end-to-end tests share it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace storage_damage {

namespace fs = std::filesystem;

enum class Damage { Missing, Empty, CutShort, Random, Directory, LinkOut, Fifo, Unreadable };

inline const char* name(Damage d) {
    switch (d) {
    case Damage::Missing:
        return "missing";
    case Damage::Empty:
        return "empty";
    case Damage::CutShort:
        return "cut short";
    case Damage::Random:
        return "random";
    case Damage::Directory:
        return "a directory";
    case Damage::LinkOut:
        return "a link out of storage";
    case Damage::Fifo:
        return "a FIFO";
    case Damage::Unreadable:
        return "unreadable";
    }
    return "?";
}

inline const std::vector<Damage>& allDamages() {
    static const std::vector<Damage> all = {Damage::Missing, Damage::Empty,     Damage::CutShort,
                                            Damage::Random,  Damage::Directory, Damage::LinkOut,
                                            Damage::Fifo,    Damage::Unreadable};
    return all;
}

// Whether a file of mode 000 stops this process (it does not stop root).
inline bool modesStopReading() {
    return ::geteuid() != 0;
}

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Damages `path` in place. What stood there is removed first, never changed where it lies (a
// hard-linked copy keeps its other names whole). `outside` is a folder outside storage, where the
// link of LinkOut leads (to a copy of the original bytes, so that following it would "work").
// Unreadable is mode 000; where modes do not stop this process (root), a link to itself stands
// in: opening it fails all the same (ELOOP).
inline void damage(const fs::path& path, Damage d, const fs::path& outside,
                   bool modesWork = modesStopReading()) {
    std::error_code ec;
    const std::string original = fs::is_regular_file(path, ec) ? readFile(path) : std::string();
    fs::remove_all(path, ec);
    fs::create_directories(path.parent_path(), ec);
    switch (d) {
    case Damage::Missing:
        break;
    case Damage::Empty:
        writeFile(path, "");
        break;
    case Damage::CutShort:
        writeFile(path, original.substr(0, original.size() / 2));
        break;
    case Damage::Random: {
        std::mt19937 rng(std::hash<std::string>{}(path.string()));
        std::string bytes(std::max<std::size_t>(original.size(), 64), '\0');
        for (auto& c : bytes)
            c = char(rng());
        writeFile(path, bytes);
        break;
    }
    case Damage::Directory:
        fs::create_directories(path / "inside", ec);
        writeFile(path / "inside" / "file", "x");
        break;
    case Damage::LinkOut: {
        fs::create_directories(outside, ec);
        const fs::path target = outside / (path.filename().string() + ".outside");
        writeFile(target, original.empty() ? std::string("outside") : original);
        fs::create_symlink(target, path, ec);
        break;
    }
    case Damage::Fifo:
        ::mkfifo(path.c_str(), 0600);
        break;
    case Damage::Unreadable:
        if (modesWork) {
            writeFile(path, original.empty() ? std::string("x") : original);
            ::chmod(path.c_str(), 0);
        } else {
            fs::create_symlink(path.filename(), path, ec);
        }
        break;
    }
}

// Puts a FIFO at `path` and, should anything still be waiting on it after `limit`, opens its other
// end once, which ends that wait; `rescued()` then says a reader had been stuck. Keeps a test on
// a FIFO bounded on the wall clock whatever the code under test does.
class FifoWatch {
public:
    explicit FifoWatch(fs::path path, std::chrono::seconds limit = std::chrono::seconds(20))
        : path_(std::move(path)) {
        std::error_code ec;
        fs::remove_all(path_, ec);
        ::mkfifo(path_.c_str(), 0600);
        thread_ = std::thread([this, limit] {
            const auto end = std::chrono::steady_clock::now() + limit;
            while (!stop_) {
                if (std::chrono::steady_clock::now() >= end) {
                    // Succeeds only while a reader holds the FIFO open (or waits to); a file
                    // that has taken its place since is no FIFO.
                    int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
                    struct stat st {};
                    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) rescued_ = true;
                    if (fd >= 0) ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FifoWatch() {
        stop_ = true;
        thread_.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool rescued() const { return rescued_; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    std::atomic<bool> stop_{false}, rescued_{false};
    std::thread thread_;
};

} // namespace storage_damage
