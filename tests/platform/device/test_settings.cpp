/*
 * Checks how settings are read from a folder or parsed from a JSON text. Both ways give a result
 * that tests true when usable and otherwise carries a list of errors, one for each bad member. The
 * cases start from one valid document and spoil a single member, so a failure points at one rule.
 */
#include "platform/app/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

const char* kKey = "0123456789abcdef0123456789abcdef";
// The text has 44 characters with one pad, so it decodes to 11 * 3 - 1 = 32 bytes, the size
// checked after loading.
const char* kPub = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="; // 32 bytes

// Returns a new document on each call, so a change made for one case cannot leak into the next.
nlohmann::json good() {
    return {{"requestSigningKey", kKey},
            {"updatePublicKey", kPub},
            {"analyticsKey", "ABCDEFGHIJ0123456789"},
            {"assetHost", "http://127.0.0.1:9001"}};
}

} // namespace

TEST(Settings, ReadsTheInstallTreeFile) {
    auto root = fs::temp_directory_path() / ("dravik_settings_" + std::to_string(::getpid()));
    fs::create_directories(root);
    // The folder exists but is still empty, so this fails on the file itself, and the message has
    // to name it.
    auto missing = Settings::load(root);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message().find("settings.json"), std::string::npos);

    auto doc = good();
    doc["somethingForTheServer"] = 1; // other readers of the file may add members
    std::ofstream(root / "settings.json") << doc.dump(2);
    auto load = Settings::load(root);
    ASSERT_TRUE(load) << load.message();
    EXPECT_EQ(load.settings->requestSigningKey, kKey);
    EXPECT_EQ(load.settings->updatePublicKeyBytes.size(), 32u);
    EXPECT_EQ(load.settings->analyticsKey, "ABCDEFGHIJ0123456789");
    EXPECT_EQ(load.settings->assetHost, "http://127.0.0.1:9001");
    // current() is read without an object, so the loaded settings have to be installed first.
    Settings::setCurrent(*load.settings);
    EXPECT_EQ(Settings::current().assetHost, "http://127.0.0.1:9001");
    fs::remove_all(root);
}

TEST(Settings, NamesEveryMissingOrMalformedValueWithoutEchoingSecrets) {
    struct Case {
        const char* field;
        nlohmann::json value; // null: the member is left out
        const char* expect;
    };
    // Most cases break just one rule. The upper-case key has the right length but the wrong
    // letters, the eight-character public key is valid base64 for only 5 bytes, and port 99999 is
    // above the largest port, 65535.
    const Case cases[] = {
        {"requestSigningKey", nullptr, "requestSigningKey is missing"},
        {"requestSigningKey", "0123456789ABCDEF0123456789ABCDEF", "requestSigningKey must be 32"},
        {"requestSigningKey", "0123456789abcdef", "requestSigningKey must be 32"},
        {"requestSigningKey", 12, "requestSigningKey must be a text"},
        {"updatePublicKey", "c2hvcnQ=", "updatePublicKey must be"},
        {"updatePublicKey", "not base64!", "updatePublicKey must be"},
        {"analyticsKey", "abcdefghij0123456789", "analyticsKey must be"},
        {"analyticsKey", nullptr, "analyticsKey is missing"},
        {"assetHost", "ftp://127.0.0.1:9001", "assetHost must be"},
        {"assetHost", "http://127.0.0.1:9001/Dravik", "assetHost must be"},
        {"assetHost", "http://127.0.0.1:99999", "assetHost must be"},
        {"assetHost", "http://:9001", "assetHost must be"},
        {"assetHost", "http://user@host:9001", "assetHost must be"},
    };
    for (auto& c : cases) {
        auto doc = good();
        // Storing the null would leave a member that is present with the wrong type, which is a
        // different error from a missing one.
        if (c.value.is_null())
            doc.erase(c.field);
        else
            doc[c.field] = c.value;
        auto load = Settings::parse(doc.dump());
        EXPECT_FALSE(load) << c.field;
        // Exactly one error shows that a bad member does not make its neighbours fail too. It must
        // be an assertion, since errors[0] is read next.
        ASSERT_EQ(load.errors.size(), 1u) << c.field << ": " << load.message();
        EXPECT_NE(load.errors[0].find(c.expect), std::string::npos) << load.errors[0];
        // The host is no secret and may be quoted in a message. Null and the number 12 are skipped
        // because there is no text to search for.
        if (std::string(c.field) != "assetHost" && c.value.is_string()) {
            EXPECT_EQ(load.message().find(c.value.get<std::string>()), std::string::npos) << "secret echoed";
        }
    }
    // Parsing does not stop at the first problem: an empty object reports all four members at
    // once.
    EXPECT_EQ(Settings::parse("{}").errors.size(), 4u);
    // Valid JSON whose top level is not an object is refused, and the cut-off text below must give
    // a failed result too, not an exception.
    EXPECT_FALSE(Settings::parse("[1,2]"));
    EXPECT_FALSE(Settings::parse("{\"requestSigningKey\": "));

    // A port is optional, an IPv6 host goes in brackets, and a bare trailing slash is accepted
    // although a longer path is not.
    for (const char* host : {"https://assets.example.org", "http://[::1]:9001", "http://localhost:9001/"}) {
        auto doc = good();
        doc["assetHost"] = host;
        auto load = Settings::parse(doc.dump());
        EXPECT_TRUE(load) << host << ": " << load.message();
    }
    auto doc = good();
    doc["assetHost"] = "http://localhost:9001/";
    // The trailing slash is dropped from the stored value.
    EXPECT_EQ(Settings::parse(doc.dump()).settings->assetHost, "http://localhost:9001");
}

// The file the build writes into the install tree passes every check.
TEST(Settings, TheBuildsOwnFileIsValid) {
    const char* build = std::getenv("DRAVIK_BUILD_DIR");
    // The null check comes first because a path cannot be built from a null pointer. A build
    // without an install tree skips the test and does not fail it.
    if (!build || !fs::exists(fs::path(build) / "install" / "settings.json"))
        GTEST_SKIP() << "no install tree in this build";
    auto load = Settings::load(fs::path(build) / "install");
    EXPECT_TRUE(load) << load.message();
}
