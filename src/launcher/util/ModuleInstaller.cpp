#include "util/ModuleInstaller.h"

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

namespace {
std::optional<platform::ZipReader> openArchive(const std::string& bytes, std::string* error) {
    platform::ZipLimits limits;
    limits.maxEntries = ModuleInstaller::MAX_ENTRIES;
    limits.maxTotalBytes = ModuleInstaller::MAX_TOTAL_BYTES;
    return platform::ZipReader::open(bytes, limits, error);
}
} // namespace

std::optional<std::string> ModuleInstaller::entryText(const std::string& bytes, std::string_view name) {
    auto zip = openArchive(bytes, nullptr);
    if (!zip) return std::nullopt;
    for (std::size_t i = 0; i < zip->entries().size(); ++i) {
        const auto& e = zip->entries()[i];
        if (e.name == name && !e.isDir && !e.isLink) return zip->read(i);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ModuleInstaller::unpackedBytes(const std::string& bytes) {
    auto zip = openArchive(bytes, nullptr);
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
    std::string error;
    auto zip = openArchive(bytes, &error);
    if (!zip) {
        say(error);
        return Result::Unreadable;
    }
    for (const auto& e : zip->entries()) {
        if (!acceptableName(e.name, archiveName)) {
            say("refused entry name");
            return Result::BadName;
        }
        if (e.isLink) {
            say("symbolic link entry");
            return Result::BadName;
        }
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
    items.push_back({ModuleManifest::FILE_NAME, false});

    // 2. Into place, the manifest and the version file last: a module file moved in before its
    // manifest fails the old manifest's check, which drops the old version file, so the next
    // check downloads again.
    auto rank = [](const Item& it) {
        return it.name == "config.xml" ? 2 : it.name == ModuleManifest::FILE_NAME ? 1 : 0;
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item& a, const Item& b) { return rank(a) < rank(b); });
    // What stands in the way inside the module folder (a folder or a link where a file goes, a
    // file or a link where a folder goes, also a link leading out of storage) is the module's own
    // and is removed; links are never followed.
    for (const auto& it : items) {
        if (it.dir) {
            if (!Files::ownedFolder(moduleDir, it.name)) {
                removeStaging(moduleDir);
                say("cannot make folder " + it.name);
                return Result::WriteFailed;
            }
            continue;
        }
        const fs::path target = moduleDir / fs::path(it.name);
        std::error_code ec;
        const std::string parent = fs::path(it.name).parent_path().generic_string();
        if (!Files::ownedFolder(moduleDir, parent) || !Files::clearForFile(target))
            ec = std::make_error_code(std::errc::io_error);
        if (!ec) fs::rename(staging / it.name, target, ec);
        if (ec) {
            removeStaging(moduleDir);
            say("cannot move " + it.name + " into place");
            return Result::WriteFailed;
        }
    }
    removeStaging(moduleDir);
    return Result::Ok;
}

} // namespace launcher::util
