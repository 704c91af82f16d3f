#include "platform/net/Curl.h"

#include "platform/app/SystemLibrary.h"

namespace platform::detail {

// 7.85 is the first release that takes the protocol lists as text (CURLOPT_PROTOCOLS_STR): with an
// older one the http/https limit on redirects would lapse to its default list, which has FTP.
constexpr LibraryVersion kCurlNeeded{7, 85, 0};

CurlApi::CurlApi() {
    // The soname of libcurl's ABI since 7.16, for which this build is made; never another TLS
    // build of it nor the unversioned development link.
    void* lib = openSystemLibrary(
        "libcurl.so.4", "libcurl", kCurlNeeded,
        [](void* lib, LibraryVersion& v) {
            auto info = librarySymbol<decltype(&::curl_version_info)>(lib, "curl_version_info");
            const curl_version_info_data* d = info ? info(CURLVERSION_NOW) : nullptr;
            if (!d) return false;
            v = {int(d->version_num >> 16) & 0xFF, int(d->version_num >> 8) & 0xFF,
                 int(d->version_num) & 0xFF};
            return true;
        },
        error);
    if (!lib) return;
    bool all = true;
#define DRAVIK_CURL_LOAD(name)                                                                               \
    name = librarySymbol<decltype(name)>(lib, "curl_" #name);                                                \
    all = all && name;
    DRAVIK_CURL_FUNCTIONS(DRAVIK_CURL_LOAD)
#undef DRAVIK_CURL_LOAD
    if (!all) {
        error = "libcurl lacks a function";
        return; // the library stays loaded; nothing of it is called
    }
    loaded = true;
}

CurlApi& curl() {
    static CurlApi api;
    return api;
}

} // namespace platform::detail
