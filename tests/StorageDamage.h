#pragma once
// Damage done to a stored file, as a careful tester would do it by hand, and a guard that keeps a
// FIFO from holding a test for ever. Header-only (standard library and POSIX), so that unit tests
// and the end-to-end tests share it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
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

// The first `size` bytes of a file (all of it by default).
inline std::string readPrefix(const fs::path& p, std::size_t size = std::string::npos) {
    std::ifstream in(p, std::ios::binary);
    std::string out;
    char buf[1 << 16];
    while (in && out.size() < size) {
        in.read(buf, std::streamsize(std::min(sizeof buf, size - out.size())));
        out.append(buf, std::size_t(in.gcount()));
    }
    return out;
}

// Damages `path` in place. What stood there is removed first, never changed where it lies (a
// hard-linked copy keeps its other names whole). `outside` is a folder outside storage, where the
// link of LinkOut leads (to a copy of the original bytes, so that following it would "work").
// Unreadable is mode 000; where modes do not stop this process (root), a link to itself stands
// in: opening it fails all the same (ELOOP).
inline void damage(const fs::path& path, Damage d, const fs::path& outside,
                   bool modesWork = modesStopReading()) {
    std::error_code ec;
    const bool regular = fs::is_regular_file(path, ec);
    const std::uintmax_t size = regular ? fs::file_size(path, ec) : 0;
    // The original is moved aside, not read whole: a module file is large.
    const fs::path keep = fs::path(path).concat(".damage-original");
    fs::remove_all(keep, ec);
    if (regular) fs::rename(path, keep, ec);
    fs::remove_all(path, ec);
    fs::create_directories(path.parent_path(), ec);
    auto original = [&](const fs::path& to) {
        if (regular)
            fs::copy_file(keep, to, fs::copy_options::overwrite_existing, ec);
        else
            writeFile(to, "x");
    };
    switch (d) {
    case Damage::Missing:
        break;
    case Damage::Empty:
        writeFile(path, "");
        break;
    case Damage::CutShort:
        writeFile(path, regular ? readPrefix(keep, std::size_t(size / 2)) : std::string());
        break;
    case Damage::Random: {
        std::mt19937_64 rng(std::hash<std::string>{}(path.string()));
        std::string bytes(std::max<std::size_t>(std::size_t(size), 64), '\0');
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const std::uint64_t v = rng();
            std::memcpy(bytes.data() + i, &v, 8);
        }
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
        original(target);
        fs::create_symlink(target, path, ec);
        break;
    }
    case Damage::Fifo:
        ::mkfifo(path.c_str(), 0600);
        break;
    case Damage::Unreadable:
        if (modesWork) {
            original(path);
            ::chmod(path.c_str(), 0);
        } else {
            fs::create_symlink(path.filename(), path, ec);
        }
        break;
    }
    fs::remove(keep, ec);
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
