/*
 * Answers GET and HEAD requests under one path prefix, from two sources. A name in the avatar
 * folder is matched against pictures drawn in memory at construction, and what remains must be a
 * plain file name, searched for through two audio folders on disk. serve() changes no member, and
 * a request that matches neither source ends in the same 404.
 */
#include "devserver/AssetHost.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace devserver {

namespace fs = std::filesystem;

namespace {

HttpResponse notFound() {
    return HttpResponse{404, "text/plain", "not found\n"};
}

// The comparison is case-sensitive, so "a.mp3" is sent as audio/mpeg but "a.MP3" as
// application/octet-stream.
std::string contentType(const fs::path& p) {
    std::string ext = p.extension().string();
    if (ext == ".mp3") return "audio/mpeg";
    if (ext == ".ogg") return "audio/ogg";
    if (ext == ".wav") return "audio/wav";
    return "application/octet-stream";
}

// Both paths are made canonical first, which resolves links and "..". Comparing whole components
// keeps a root ".../audio" from matching ".../audio2", as a plain string prefix would. A path that
// cannot be resolved counts as outside.
bool inside(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    fs::path f = fs::canonical(file, ec);
    if (ec) return false;
    fs::path r = fs::canonical(root, ec);
    if (ec) return false;
    auto [ri, fi] = std::mismatch(r.begin(), r.end(), f.begin(), f.end());
    return ri == r.end();
}

} // namespace

AssetHost::AssetHost(fs::path installDir) : installDir_(std::move(installDir)), avatars_(makeAvatars()) {}

HttpResponse AssetHost::serve(const HttpRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD")
        return HttpResponse{405, "text/plain", "method not allowed\n"};
    std::string_view path = request.path; // already percent-decoded
    if (path.substr(0, kPrefix.size()) != kPrefix) return notFound();
    std::string_view name = path.substr(kPrefix.size());
    // Pictures are looked up by their exact name among those made in memory: nothing on disk.
    if (name.substr(0, kAvatarFolder.size()) == kAvatarFolder) {
        name.remove_prefix(kAvatarFolder.size());
        for (const auto& a : avatars_)
            if (a.name == name) return HttpResponse{200, a.contentType, a.bytes};
        return notFound();
    }
    // One plain file name: no folders, no tricks.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos)
        return notFound();

    // Order matters: a name present under both roots is served from the module's folder.
    const fs::path roots[] = {installDir_ / "assets" / "Dravik_main" / "assets" / "audio",
                              installDir_ / "assets" / "audio"};
    for (const auto& root : roots) {
        std::error_code ec;
        // The error_code overloads keep a missing or unreadable folder from throwing; the search
        // moves on to the next root.
        if (!fs::is_directory(root, ec)) continue;
        // Search by name rather than joining the name to a path, so only files that are there match.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().filename() != name) continue;
            // is_regular_file follows links, so links need their own test.
            if (!it->is_regular_file(ec) || it->is_symlink(ec) || !inside(it->path(), root)) continue;
            std::ifstream in(it->path(), std::ios::binary);
            if (!in) continue;
            std::stringstream ss;
            // The whole file is held in memory. An empty file still gives 200, with an empty body.
            ss << in.rdbuf();
            return HttpResponse{200, contentType(it->path()), ss.str()};
        }
    }
    return notFound();
}

} // namespace devserver
