/*
 * Turns a module file into a live root object: the path is checked and made absolute, the library
 * opened, its entry symbol found and called with a ModuleEntry, and the root moved into the
 * result. The steps depend on each other in that order, and the first to fail ends the load with
 * its own Error and message.
 */
#include "platform/app/ModuleLoader.h"

#include "platform/app/Trace.h"

#include <dlfcn.h>

namespace platform {

ModuleLoad ModuleLoader::load(const std::filesystem::path& file) {
    ModuleLoad out;
    std::error_code ec;
    // Failures all leave through here, so the trace and the returned message agree and no root
    // goes out with an error.
    auto fail = [&](ModuleLoad::Error error, std::string message) {
        out.error = error;
        out.message = std::move(message);
        out.root.reset();
        trace("module: " + out.message);
        return out;
    };
    if (!std::filesystem::is_regular_file(file, ec))
        return fail(ModuleLoad::Error::MissingFile, "no module file " + file.string());
    // An absolute path, so that dlopen never searches the library path instead.
    auto path = std::filesystem::absolute(file, ec);
    if (ec) return fail(ModuleLoad::Error::MissingFile, "no module file " + file.string());

    // RTLD_NOW binds the module's functions at once, so an unresolved one fails here and not at
    // its first call.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return fail(ModuleLoad::Error::OpenFailed, "cannot open " + path.string() + ": " + (why ? why : "?"));
    }
    ::dlerror();
    void* sym = ::dlsym(handle, kModuleEntryName);
    if (!sym) {
        ::dlclose(handle); // nothing of it has run, so it may go
        return fail(ModuleLoad::Error::MissingEntry,
                    path.string() + " has no entry point " + kModuleEntryName);
    }
    auto entryFn = reinterpret_cast<ModuleEntryFn>(sym);
    ModuleEntry entry;
    entry.abi = kModuleAbi;
    int rc = -1;
    // From here on the module's code has run, so the failures below leave it mapped: releasing
    // entry.root can still call into it.
    try {
        rc = entryFn(&entry);
    } catch (const std::exception& e) {
        return fail(ModuleLoad::Error::EntryFailed, path.string() + ": entry threw: " + e.what());
    } catch (...) {
        return fail(ModuleLoad::Error::EntryFailed, path.string() + ": entry threw");
    }
    // A zero code without a root fails too. With no error text, a return of 3 reads "code 3".
    if (rc != 0 || !entry.root) {
        std::string why =
            entry.error.empty() ? (rc != 0 ? "code " + std::to_string(rc) : "no root") : entry.error;
        return fail(ModuleLoad::Error::EntryFailed, path.string() + ": entry failed: " + why);
    }
    out.root = std::move(entry.root);
    trace("module: loaded " + path.filename().string());
    return out;
}

const char* toString(ModuleLoad::Error error) {
    switch (error) {
    case ModuleLoad::Error::None:
        return "loaded";
    case ModuleLoad::Error::MissingFile:
        return "missing file";
    case ModuleLoad::Error::OpenFailed:
        return "cannot open";
    case ModuleLoad::Error::MissingEntry:
        return "missing entry point";
    case ModuleLoad::Error::EntryFailed:
        return "entry failed";
    }
    return "?";
}

} // namespace platform
