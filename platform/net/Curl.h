#pragma once

// libcurl as libplatform reaches it (internal): opened with the first request or URL, not linked.
// It brings two dozen libraries (TLS, Kerberos, LDAP, SSH, HTTP/2, IDN) whose loading and
// relocation would otherwise delay every process start by several milliseconds before the window
// can open.

#include <curl/curl.h>

#include <string>

namespace platform::detail {

struct CurlApi {
// clang-format off
#define DRAVIK_CURL_FUNCTIONS(X)                                                                  \
    X(global_init) X(global_cleanup) X(multi_init) X(multi_cleanup) X(multi_add_handle)            \
    X(multi_remove_handle) X(multi_perform) X(multi_wait) X(multi_poll) X(multi_info_read)         \
    X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(slist_append)   \
    X(slist_free_all) X(url) X(url_cleanup) X(url_set) X(url_get) X(url_strerror) X(free)
// clang-format on
#define DRAVIK_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    DRAVIK_CURL_FUNCTIONS(DRAVIK_CURL_MEMBER)
#undef DRAVIK_CURL_MEMBER
    bool loaded = false;
    std::string error; // why it could not be opened

    CurlApi();
};

// Opened on the first call, once for the process.
CurlApi& curl();

} // namespace platform::detail
