/*
 * Installs a module archive held in memory in two phases: all files are written to a staging
 * folder, then renamed one by one into the module folder. Before the first write, install opens
 * the archive under its limits and checks every name and the symbolic links. The manifest is built
 * from the same bytes that are staged, and the move order makes the version file the last to
 * change. Every failure after staging has begun clears that folder and reports a Result with an
 * optional detail text.
 */
#include "util/ModuleInstaller.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/app/Trace.h"
#include "platform/io/Files.h"
#include "platform/io/Zip.h"
#include "util/ModuleManifest.h"

namespace launcher::util {

namespace fs = std::filesystem;
using platform::Files;

namespace {

// Entries whose Unix mode says symbolic link. The zip reader does not tell, so ask libzip.
bool hasSymlink(const std::string& bytes) {
    // Answers true when libzip cannot open the bytes, so an archive that cannot be inspected is
    // refused like one with a link.
    zip_error_t err;
    zip_error_init(&err);
    // The 0 leaves the buffer with the caller: libzip neither copies nor frees it, so bytes must
    // outlive the archive handle.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    if (!src) {
        zip_error_fini(&err);
        return true;
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!z) {
        // A failed open leaves the source with us; after a successful one it belongs to the
        // archive and zip_discard releases it.
        zip_source_free(src);
        zip_error_fini(&err);
        return true;
    }
    bool link = false;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n && !link; ++i) {
        zip_uint8_t os = 0;
        zip_uint32_t attr = 0;
        if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &os, &attr) != 0) continue;
        // For Unix entries the upper 16 bits hold the file mode: 0xA1FF0000 >> 16 is 0xA1FF, octal
        // 120777, a symbolic link. Other systems use these bits differently, hence the os test.
        if (os == ZIP_OPSYS_UNIX && S_ISLNK(attr >> 16)) link = true;
    }
    zip_discard(z);
    zip_error_fini(&err);
    return link;
}

} // namespace

const char* toString(ModuleInstaller::Result r) {
    switch (r) {
    case ModuleInstaller::Result::Ok:
        return "ok";
    case ModuleInstaller::Result::Unreadable:
        return "archive unreadable";
    case ModuleInstaller::Result::BadName:
        return "entry name refused";
    case ModuleInstaller::Result::WriteFailed:
        return "write failed";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

// Tests one entry name without touching the disk. The manifest's plain name passes, because
// install skips that entry itself; only names beneath a folder of that name are refused.
bool ModuleInstaller::acceptableName(const std::string& name, const std::string& archiveName) {
    if (!platform::ZipReader::isSafeName(name)) return false;
    // The unsigned type matters: where char is signed, a UTF-8 byte such as 0xC3 would be
    // negative, so below 0x20, and every non-ASCII name would be refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    if (name == archiveName) return false;
    // The launcher writes the manifest itself; a folder of that name would stand in its way.
    if (name.rfind(std::string(ModuleManifest::FILE_NAME) + "/", 0) == 0) return false;
    return true;
}

// Opens the archive with the same limits as install, so a size is not reported for one that
// install could not open. Nothing is unpacked.
std::optional<std::uint64_t> ModuleInstaller::unpackedBytes(const std::string& bytes) {
    platform::ZipLimits limits;
    limits.maxEntries = MAX_ENTRIES;
    limits.maxTotalBytes = MAX_TOTAL_BYTES;
    auto zip = platform::ZipReader::open(bytes, limits, nullptr);
    if (!zip) return std::nullopt;
    std::uint64_t total = 0;
    for (const auto& e : zip->entries())
        total += e.size;
    return total;
}

fs::path ModuleInstaller::stagingDir(const fs::path& moduleDir) {
    // "assets/Dravik_main" gives "assets/Dravik_main.staging". Being a sibling normally keeps it
    // on the same file system, which the renames need. The path must not end in a separator, or
    // filename() is empty and the staging folder lands inside the module folder.
    return moduleDir.parent_path() / (moduleDir.filename().string() + ".staging");
}

void ModuleInstaller::removeStaging(const fs::path& moduleDir) {
    const fs::path staging = stagingDir(moduleDir);
    if (Files::exists(staging)) Files::removeAll(staging);
}

ModuleInstaller::Result ModuleInstaller::install(const std::string& bytes, const fs::path& moduleDir,
                                                 const std::string& archiveName, std::string* detail) {
    auto say = [detail](std::string text) {
        if (detail) *detail = std::move(text);
    };
    platform::ZipLimits limits;
    limits.maxEntries = MAX_ENTRIES;
    limits.maxTotalBytes = MAX_TOTAL_BYTES;
    std::string error;
    auto zip = platform::ZipReader::open(bytes, limits, &error);
    if (!zip) {
        say(error);
        return Result::Unreadable;
    }
    // All names are checked before the first write, so a bad last entry leaves the disk as it was.
    for (const auto& e : zip->entries()) {
        if (!acceptableName(e.name, archiveName)) {
            say("refused entry name");
            return Result::BadName;
        }
    }
    if (hasSymlink(bytes)) {
        say("symbolic link entry");
        return Result::BadName;
    }

    // 1. Everything into the staging folder; any failure there changes nothing of the module.
    removeStaging(moduleDir);
    const fs::path staging = stagingDir(moduleDir);
    if (!Files::makeDirs(staging)) {
        say("cannot make the staging folder");
        return Result::WriteFailed;
    }
    struct Item {
        std::string name;
        bool dir;
    };
    std::vector<Item> items;
    ModuleManifest manifest;
    const auto& entries = zip->entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        std::string name = e.name;
        if (e.isDir) {
            // "img/" becomes "img", the form in which folders are made in the second phase.
            while (!name.empty() && name.back() == '/')
                name.pop_back();
            items.push_back({name, true});
            continue;
        }
        if (name == ModuleManifest::FILE_NAME) continue; // ours is made from the bytes below
        auto data = zip->read(i, &error);
        auto target = Files::joinInside(staging, name);
        if (!data || !target) {
            removeStaging(moduleDir);
            say(data ? "entry path refused" : "damaged entry: " + error);
            // If the entry could not be read, the archive is blamed even when the path was refused
            // as well.
            return data ? Result::BadName : Result::Unreadable;
        }
        if (!Files::write(*target, *data)) {
            removeStaging(moduleDir);
            say("cannot write " + name);
            return Result::WriteFailed;
        }
        manifest.add(name, *data); // the digest of the verified bytes, not of what the disk holds
        items.push_back({name, false});
    }
    if (!Files::write(staging / ModuleManifest::FILE_NAME, manifest.text())) {
        removeStaging(moduleDir);
        say("cannot write the manifest");
        return Result::WriteFailed;
    }
    // The manifest is no archive entry, so it has to be added by hand to be moved with the rest.
    items.push_back({ModuleManifest::FILE_NAME, false});

    // 2. Into place, the manifest and the version file last: a module file moved in before its
    // manifest fails the old manifest's check, which drops the old version file, so the next
    // check downloads again.
    auto rank = [](const Item& it) {
        return it.name == "config.xml" ? 2 : it.name == ModuleManifest::FILE_NAME ? 1 : 0;
    };
    // Stable, so ordinary entries keep their archive order: config.xml, img, img/a.png, manifest
    // becomes img, img/a.png, manifest, config.xml. Only a top-level config.xml is held back;
    // "sub/config.xml" has rank 0.
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item& a, const Item& b) { return rank(a) < rank(b); });
    for (const auto& it : items) {
        // Joined again because the staging check covered another base folder, and folder entries
        // were not joined at all until now.
        auto target = Files::joinInside(moduleDir, it.name);
        if (!target) {
            removeStaging(moduleDir);
            say("entry path refused");
            return Result::BadName;
        }
        if (it.dir) {
            if (!Files::makeDirs(*target)) {
                removeStaging(moduleDir);
                say("cannot make folder " + it.name);
                return Result::WriteFailed;
            }
            continue;
        }
        std::error_code ec;
        // An archive may list "img/a.png" without an entry for "img/", so the parent is made here.
        // A failure is put into ec to share the error path of the rename.
        if (!Files::makeDirs(target->parent_path())) ec = std::make_error_code(std::errc::io_error);
        if (!ec) fs::rename(staging / it.name, *target, ec);
        if (ec) {
            // Files already moved stay in the module folder; only what is still staged is removed.
            removeStaging(moduleDir);
            say("cannot move " + it.name + " into place");
            return Result::WriteFailed;
        }
    }
    // Every file has been moved out by now, so this removes just the staging folder and any
    // emptied subfolders.
    removeStaging(moduleDir);
    return Result::Ok;
}

} // namespace launcher::util
