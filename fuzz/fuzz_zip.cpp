// Update archives: the zip reader and the unpacker's name test.
#include "platform/io/Zip.h"
#include "util/ModuleInstaller.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::ZipLimits limits;
    limits.maxTotalBytes = 64u << 20; // keep the fuzzer's memory bounded; the cap logic is the same
    std::string error;
    auto zip = platform::ZipReader::open(bytes, limits, &error);
    if (!zip) return 0;
    (void)zip->allNamesSafe();
    for (std::size_t i = 0; i < zip->entries().size(); ++i) {
        const auto& e = zip->entries()[i];
        bool ok = launcher::util::ModuleInstaller::acceptableName(e.name, "Dravik_main.zip");
        if (ok && !e.safeName) std::abort();
        auto contents = zip->read(i, &error);
        if (contents && !e.isDir && contents->size() != e.size) std::abort();
    }
    (void)zip->read("config.xml");
    return 0;
}
