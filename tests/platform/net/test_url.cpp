#include "PumpNetwork.h"
#include "platform/io/Files.h"
#include "platform/net/Url.h"
#include "platform/net/UrlLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using namespace platform;
using namespace testnet;

// What the one URL reader makes of each kind of URL a load may be handed: the parts it yields, or
// the reason it refuses (a piece of it).
TEST(Url, TheParserYieldsOrRefusesEachCase) {
    struct Case {
        const char* url;
        const char* scheme; // null: refused
        const char* host;
        int port;
        const char* pathOrWhy;
    };
    const Case cases[] = {
        // A NUL or another control character never reaches a path.
        {"file:///etc/hostname%00.png", nullptr, "", 0, "control character"},
        {"file:///tmp/a%0Ab", nullptr, "", 0, "control character"},
        {"file:///etc/hostname", "file", "", 0, "/etc/hostname"},
        // Only this machine's host names; user info and ports are not a file URL's.
        {"file://localhost/x", "file", "", 0, "/x"},
        {"FILE://LOCALHOST/x", "file", "", 0, "/x"},
        {"file://127.0.0.1/x", "file", "", 0, "/x"},
        {"file://example.com/x", nullptr, "", 0, "Bad file:// URL"},
        {"file://user@localhost/x", nullptr, "", 0, "Bad file:// URL"},
        {"file://localhost:80/x", nullptr, "", 0, "Bad file:// URL"},
        {"file:///C:/x", nullptr, "", 0, "Bad file:// URL"},
        {"file:relative/x", nullptr, "", 0, "not absolute"},
        {"file:/abs/x", "file", "", 0, "/abs/x"},
        // Escapes decode once, after the dot segments are gone.
        {"file:///a%2Fb", "file", "", 0, "/a/b"},
        {"file:///my%20pic.png", "file", "", 0, "/my pic.png"},
        {"file:///a/b/../../etc/hostname", "file", "", 0, "/etc/hostname"},
        {"file:///a/%2e%2e/b", "file", "", 0, "/a/../b"},
        // http(s): the path stays as it is sent.
        {"http://127.0.0.1:8080/a/../b%2Fc?q=1", "http", "127.0.0.1", 8080, "/b%2Fc"},
        {"HTTPS://Example.com", "https", "Example.com", 0, "/"},
        {"http://[::1]:9001/x", "http", "[::1]", 9001, "/x"},
        {"http://h/a%00b", "http", "h", 0, "/a%00b"},
        {"http://example.com:99999/", nullptr, "", 0, "malformed URL"},
        {"http://h/a b", nullptr, "", 0, "malformed URL"},
        {"http://user:secret@example.com/", nullptr, "", 0, "user info"},
        {"http://:secret@example.com/", nullptr, "", 0, "user info"},
        // An international name is handed on as written; libcurl converts it when it connects.
        {"https://bücher.example/straße", "https", "bücher.example", 0, "/straße"},
        {"https://xn--bcher-kva.example/", "https", "xn--bcher-kva.example", 0, "/"},
        // Other schemes, and what is no URL at all.
        {"ftp://127.0.0.1/x", nullptr, "", 0, "scheme \"ftp\" is not allowed"},
        {"javascript:alert(1)", nullptr, "", 0, "scheme \"javascript\" is not allowed"},
        {"data:image/png;base64,AAAA", nullptr, "", 0, "scheme \"data\" is not allowed"},
        {"/etc/hostname", nullptr, "", 0, "not a URL"},
    };
    for (const Case& c : cases) {
        std::string why;
        auto url = parseUrl(c.url, &why);
        if (!c.scheme) {
            EXPECT_FALSE(url) << c.url << " -> " << (url ? url->path : "");
            EXPECT_NE(why.find(c.pathOrWhy), std::string::npos) << c.url << ": " << why;
            continue;
        }
        ASSERT_TRUE(url) << c.url << ": " << why;
        EXPECT_EQ(url->scheme, c.scheme) << c.url;
        EXPECT_EQ(url->host, c.host) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->path, c.pathOrWhy) << c.url;
    }
    // A NUL inside the text itself is not read past.
    std::string why;
    EXPECT_FALSE(parseUrl(std::string("file:///etc/hostname\0.png", 25), &why));
    EXPECT_NE(why.find("NUL"), std::string::npos) << why;
}

// The loader reads the file a URL names through the same parser, and refuses a path that a NUL
// would cut short (it used to read /etc/hostname for "/etc/hostname%00.png").
TEST(UrlLoader, FileUrlsGoThroughTheParserAndANulNeverReachesAPath) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("dravik-url-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(Files::write(dir / "a b.txt", "spaced"));
    ASSERT_TRUE(Files::write(dir / "a", "cut short"));
    const std::string base = dir.string();

    struct Case {
        std::string url;
        std::optional<std::string> bytes; // none: refused as a security error
    } cases[] = {
        {"file://localhost" + base + "/a%20b.txt", "spaced"},
        {"file://" + base + "/x/../a%20b.txt", "spaced"},
        {"file://" + base + "/a%00.txt", std::nullopt},
        {base + std::string("/a\0.txt", 7), std::nullopt},
        {"file://elsewhere" + base + "/a", std::nullopt},
    };
    std::vector<std::optional<std::string>> got(std::size(cases));
    std::vector<std::optional<LoadError>> errors(std::size(cases));
    std::vector<UrlLoader> loaders(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        loaders[i].load(cases[i].url, {[&got, i](std::string b) { got[i] = std::move(b); },
                                       [&errors, i](const LoadError& e) { errors[i] = e; }});
    ASSERT_TRUE(pumpUntil([&] {
        for (size_t i = 0; i < std::size(cases); ++i)
            if (!got[i] && !errors[i]) return false;
        return true;
    }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(got[i], cases[i].bytes) << cases[i].url;
        if (!cases[i].bytes) {
            ASSERT_TRUE(errors[i]) << cases[i].url;
            EXPECT_EQ(errors[i]->kind, LoadErrorKind::Security) << cases[i].url << ": " << errors[i]->message;
        }
    }
    fs::remove_all(dir);
}
