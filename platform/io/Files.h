#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PLATFORM_API platform {

// The app's two folders and plain file operations. The application sets both folders at
// start (tests use temporary ones). Nothing here throws; failures are false or nullopt.
class Files {
public:
    using Path = std::filesystem::path;

    // The read-only install folder (packaged files) and the writable storage folder.
    // Writing, removing or making folders inside the install folder (outside storage) is
    // refused.
    static void setInstallDir(Path dir);
    static void setStorageDir(Path dir);
    static const Path& installDir();
    static const Path& storageDir();

    // A relative path ("assets/Dravik_main/config.xml") inside one of the two folders, or
    // nullopt when it would leave it (see joinInside).
    static std::optional<Path> installPath(std::string_view relative);
    static std::optional<Path> storagePath(std::string_view relative);
    // The storage copy of a file when it exists, else the install copy when that exists.
    static std::optional<Path> locate(std::string_view relative);

    // root + relative, refused (nullopt) when relative is absolute, has a drive letter, a
    // backslash, a NUL or a ".." segment, or when an existing symbolic link inside it
    // leads out of root. Empty and "." segments are skipped; "" gives root itself.
    static std::optional<Path> joinInside(const Path& root, std::string_view relative);

    static bool exists(const Path& p);
    static bool isFile(const Path& p);
    static bool isDir(const Path& p);

    // Why a file could not be read. NotRegular: a folder, a FIFO, a socket or a device stands
    // there; Unreadable: it could not be opened (permissions, a link loop) or reading failed.
    enum class ReadFailure { None, Missing, NotRegular, TooLarge, Unreadable };
    static const char* toString(ReadFailure failure);

    // The whole file; nullopt when missing, unreadable, not a regular file or larger
    // than maxBytes (*why says which). Only a regular file is read, and opening never waits:
    // a FIFO or a device in its place is refused at once.
    static std::optional<std::string> readAll(const Path& p,
                                              std::size_t maxBytes = std::numeric_limits<std::size_t>::max(),
                                              ReadFailure* why = nullptr);
    // The same check as readAll, for readers that take a stream (picture decoders): an open
    // regular file ("rb"), or null.
    static std::FILE* openRegular(const Path& p, ReadFailure* why = nullptr);

    // A file the game owns and is about to write: whatever stands at p that is no regular file
    // (a folder with its contents, a link, also one leading out of its folder, a FIFO) is
    // removed, so that the write can take its place. True when p is free or a regular file.
    static bool clearForFile(const Path& p);
    // root/relative as a folder the game owns: on the way from root, whatever is no folder (a
    // file, a FIFO, a link, also one leading out of root) is removed and the folder made.
    // nullopt when the name is refused (as by joinInside) or a step cannot be cleared.
    static std::optional<Path> ownedFolder(const Path& root, std::string_view relative);
    // storagePath(relative) for a file the game owns: its folders as ownedFolder makes them, and
    // the file's own place cleared as by clearForFile. Unlike storagePath, a link that leads out
    // of storage is no reason to refuse: it is removed, never followed.
    static std::optional<Path> ownedStoragePath(std::string_view relative);

    // Replaces the file as a whole: writes a temporary file beside it, syncs it, then
    // renames it over the old one, so a crash leaves either the old or the new file.
    // Missing parent folders are made. `mode` is the permission of a new file.
    static bool write(const Path& p, std::string_view data, unsigned mode = 0644);

    static bool makeDirs(const Path& dir);                 // true when it exists afterwards
    static bool remove(const Path& p);                     // a file or an empty folder; true when gone
    static bool removeAll(const Path& p);                  // a folder and everything in it
    static std::vector<std::string> list(const Path& dir); // entry names, sorted

    // Tests: runs after the temporary file is complete and before the rename; returning
    // false abandons the write there (as a crash would).
    using WriteHook = std::function<bool(const Path& temp, const Path& target)>;
    static void setWriteHook(WriteHook hook);
};

} // namespace platform
