/*
 * Finds, reads and writes files under an install and a storage folder, kept with the write hook in
 * one static State. Relative names are first checked as text by joinByName. Then joinInside
 * refuses a path whose links lead out of the root, while ownedStoragePath replaces links and other
 * obstacles on the way with real folders. Reads accept regular files only and can report why they
 * failed; writes fill a temporary file and rename it over the target. The folders must be set
 * before relative names are used, since an empty root gives no path.
 */
#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>

namespace platform {
namespace fs = std::filesystem;
namespace {

struct State {
    Files::Path install, storage;
    Files::WriteHook hook;
};

State& state() {
    static State s;
    return s;
}

// Compares path text only, so callers resolve links first. The root itself counts as inside (its
// relative path is "."), while /a/bc against /a/b gives "../bc" and is outside.
bool isWithin(const fs::path& p, const fs::path& root) {
    auto r = root.lexically_normal();
    auto q = p.lexically_normal();
    auto rel = q.lexically_relative(r);
    return !rel.empty() && *rel.begin() != "..";
}

fs::path resolved(const fs::path& p) {
    std::error_code ec;
    auto abs = fs::absolute(p, ec);
    if (ec) return p.lexically_normal();
    // Resolves links in the part of the path that exists and keeps the rest, so it also works for
    // a file not made yet.
    auto c = fs::weakly_canonical(abs, ec);
    return ec ? abs.lexically_normal() : c;
}

// The install folder is read-only, except where the storage folder lies inside it.
bool writableAt(const fs::path& rp) {
    auto& s = state();
    if (s.install.empty()) return true;
    if (!isWithin(rp, resolved(s.install))) return true;
    return !s.storage.empty() && isWithin(rp, resolved(s.storage));
}
bool writable(const fs::path& p) {
    return writableAt(resolved(p));
}
// The entry p itself, not what a link there leads to.
bool entryWritable(const fs::path& p) {
    // Only the parent is resolved, so a link is judged by the folder it sits in. This is the test
    // to use before removing an entry.
    return p.has_filename() && writableAt(resolved(p.parent_path()) / p.filename());
}

void setFailure(Files::ReadFailure* why, Files::ReadFailure failure) {
    if (why) *why = failure;
}

// A regular file opened for reading, or -1. The open itself never waits (O_NONBLOCK: a FIFO
// without a writer would block for ever); a regular file is then read as usual.
int openRegularFd(const fs::path& p, Files::ReadFailure* why, struct stat& st) {
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // ENOTDIR means that something used as a folder on the way is not one, so the file counts
        // as missing. Opening a socket is one case that gives ENXIO.
        setFailure(why, e == ENOENT || e == ENOTDIR ? Files::ReadFailure::Missing
                        : e == ENXIO                ? Files::ReadFailure::NotRegular
                                                    : Files::ReadFailure::Unreadable);
        return -1;
    }
    // Asks the open descriptor, not the path, so the check and the later reads concern the same
    // file even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setFailure(why,
                   S_ISREG(st.st_mode) ? Files::ReadFailure::Unreadable : Files::ReadFailure::NotRegular);
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// root + relative checked by name only (see joinInside), without looking at the disk.
std::optional<fs::path> joinByName(const fs::path& root, std::string_view rel) {
    if (root.empty()) return std::nullopt;
    // A NUL would cut the name short in the C calls that get it later.
    if (rel.find('\\') != std::string_view::npos || rel.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (!rel.empty() && rel.front() == '/') return std::nullopt;
    if (rel.size() >= 2 && rel[1] == ':' && std::isalpha(static_cast<unsigned char>(rel[0])))
        return std::nullopt;
    fs::path out = root;
    std::size_t pos = 0;
    // Empty and "." segments are dropped, so "a//b/./c" gives root/a/b/c, and an empty name gives
    // the root. Any ".." is refused, even in "a/../b", which would stay inside.
    while (pos <= rel.size()) {
        std::size_t end = rel.find('/', pos);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view seg = rel.substr(pos, end - pos);
        if (seg == "..") return std::nullopt;
        if (!seg.empty() && seg != ".") out /= fs::path(std::string(seg));
        pos = end + 1;
    }
    return out;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // One call may take only part of the data, so the loop goes on with what is left.
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

void Files::setInstallDir(Path dir) {
    state().install = std::move(dir);
}
void Files::setStorageDir(Path dir) {
    state().storage = std::move(dir);
}
const Files::Path& Files::installDir() {
    return state().install;
}
const Files::Path& Files::storageDir() {
    return state().storage;
}

std::optional<Files::Path> Files::installPath(std::string_view relative) {
    return joinInside(state().install, relative);
}
std::optional<Files::Path> Files::storagePath(std::string_view relative) {
    return joinInside(state().storage, relative);
}

std::optional<Files::Path> Files::locate(std::string_view relative) {
    // Storage comes first, so a file there hides an install file of the same name.
    for (auto& root : {state().storage, state().install}) {
        if (root.empty()) continue;
        auto p = joinInside(root, relative);
        if (p && exists(*p)) return p;
    }
    return std::nullopt;
}

std::optional<Files::Path> Files::joinInside(const Path& root, std::string_view rel) {
    auto out = joinByName(root, rel);
    // A symbolic link on the way may still lead elsewhere.
    if (!out || !isWithin(resolved(*out), resolved(root))) return std::nullopt;
    return out;
}

std::optional<Files::Path> Files::ownedStoragePath(std::string_view relative) {
    const Path& root = state().storage;
    auto out = joinByName(root, relative);
    if (!out || *out == root || !out->has_filename()) return std::nullopt;
    // The folders are made real before the last entry is cleared, so that clearing does not act
    // through a link further up.
    auto parent = ownedFolder(root, out->parent_path().lexically_relative(root).generic_string());
    if (!parent) return std::nullopt;
    clearForFile(*out);
    return out;
}

std::optional<Files::Path> Files::ownedFolder(const Path& root, std::string_view relative) {
    auto out = joinByName(root, relative);
    if (!out || root.empty()) return std::nullopt;
    Path at = root;
    for (const auto& part : out->lexically_relative(root)) {
        if (part == ".") continue;
        at /= part;
        std::error_code ec;
        // Looks at the entry without following it, so a link to a folder is not taken for a folder
        // and gets replaced by a real one.
        const auto type = fs::symlink_status(at, ec).type();
        if (type == fs::file_type::directory) continue;
        if (type != fs::file_type::not_found) {
            if (!entryWritable(at)) return std::nullopt;
            fs::remove(at, ec); // a file, a FIFO, or a link itself (never what it leads to)
        }
        if (!makeDirs(at)) return std::nullopt;
    }
    return out;
}

bool Files::clearForFile(const Path& p) {
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    // Tested before `ec`, which a library may also set for a missing entry.
    if (st.type() == fs::file_type::not_found) return true;
    if (ec) return false;
    if (st.type() == fs::file_type::regular) return true;
    if (!entryWritable(p)) return false;
    if (st.type() == fs::file_type::directory)
        fs::remove_all(p, ec);
    else
        fs::remove(p, ec); // a link itself, never what it leads to
    return fs::symlink_status(p, ec).type() == fs::file_type::not_found;
}

const char* Files::toString(ReadFailure failure) {
    switch (failure) {
    case ReadFailure::None:
        return "read";
    case ReadFailure::Missing:
        return "missing";
    case ReadFailure::NotRegular:
        return "not a regular file";
    case ReadFailure::TooLarge:
        return "too large";
    case ReadFailure::Unreadable:
        return "cannot be read";
    }
    return "?";
}

bool Files::exists(const Path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

bool Files::isFile(const Path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool Files::isDir(const Path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

std::optional<std::string> Files::readAll(const Path& p, std::size_t maxBytes, ReadFailure* why) {
    setFailure(why, ReadFailure::None);
    struct stat st {};
    int fd = openRegularFd(p, why, st);
    if (fd < 0) return std::nullopt;
    // Refuses a large file before any memory is reserved for it. The limit is inclusive: with
    // maxBytes 10, a file of 10 bytes is read and one of 11 is not.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        setFailure(why, ReadFailure::TooLarge);
        return std::nullopt;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    // Reads to the end of the file whatever size was reported, since the file may change
    // meanwhile.
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            setFailure(why, ReadFailure::Unreadable);
            return std::nullopt;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) { // grew while we read
            ::close(fd);
            setFailure(why, ReadFailure::TooLarge);
            return std::nullopt;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

std::FILE* Files::openRegular(const Path& p, ReadFailure* why) {
    setFailure(why, ReadFailure::None);
    struct stat st {};
    int fd = openRegularFd(p, why, st);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor and the caller must fclose it; on failure it is
    // still ours to close.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        setFailure(why, ReadFailure::Unreadable);
    }
    return f;
}

bool Files::write(const Path& p, std::string_view data, unsigned mode) {
    if (p.empty() || !p.has_filename() || !writable(p)) return false;
    Path dir = p.parent_path();
    if (!dir.empty() && !makeDirs(dir)) return false;
    static std::atomic<unsigned> counter{0};
    Path temp = p;
    // The temporary file lies in the target's folder, because rename cannot cross file systems.
    // Process id and counter keep concurrent writers apart, and O_EXCL refuses a name that already
    // exists.
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return false;
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close stands first so that it runs even when writing failed.
    ok = (::close(fd) == 0) && ok;
    // The hook sees the finished temporary file before the target changes; returning false drops
    // it and leaves the old target as it was.
    if (ok && state().hook) ok = state().hook(temp, p);
    if (ok) ok = ::rename(temp.c_str(), p.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Files::makeDirs(const Path& dir) {
    if (isDir(dir)) return true;
    if (!writable(dir)) return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The folder itself decides the result, so one that another process made in the meantime
    // counts as success.
    return isDir(dir);
}

bool Files::remove(const Path& p) {
    if (!writable(p)) return false;
    std::error_code ec;
    fs::remove(p, ec);
    // True means nothing is left at `p`, so a missing entry also succeeds. The link itself is
    // checked, since a dangling one would otherwise seem gone.
    return !fs::exists(fs::symlink_status(p, ec));
}

bool Files::removeAll(const Path& p) {
    if (!writable(p)) return false;
    std::error_code ec;
    fs::remove_all(p, ec);
    return !fs::exists(fs::symlink_status(p, ec));
}

std::vector<std::string> Files::list(const Path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list. Names are sorted afterwards because
    // directory order is unspecified.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

void Files::setWriteHook(WriteHook hook) {
    // An empty hook turns the step in write off.
    state().hook = std::move(hook);
}

} // namespace platform
