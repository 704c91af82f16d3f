/*
 * Sets up a throw-away install for each test, so an update can be offered to the launcher and its
 * behaviour observed. SetUp builds the folders and settings, starts the devserver and resets
 * process-wide state; a test then adjusts the fixture's fields, publishes an archive and calls
 * start(), which writes the packaged module and creates the app and launcher. The install folder
 * links both sides: the devserver serves from it and the launcher reads its settings there.
 * Waiting is done by pumping frames until a condition holds, and results are read from the
 * launcher's state, its alert or the requests the devserver recorded.
 */
#pragma once
// The launcher on a headless app against a devserver on loopback, with throw-away install and
// storage folders, a fresh update key pair and the test module as the packaged main module.

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AlertSceneClassic.h"
#include "Dravik.h"
#include "com/core/BaseConfig.h"
#include "com/core/PlayerDataBase.h"
#include "devserver/DevServer.h"
#include "platform/app/Device.h"
#include "platform/app/Registry.h"
#include "platform/app/Settings.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Sha256.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/io/Zip.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Services.h"
#include "platform/testing/TestApp.h"
#include "platform/text/Fonts.h"
#include "service/http/HttpDataBaseDravik.h"
#include "util/LauncherAssets.h"
#include "util/LoadServerFile.h"
#include "util/ModuleManifest.h"
#include "util/StorageCheck.h"
#include "view/UpdateScene.h"

namespace lt {

namespace fs = std::filesystem;

// Truncates and rewrites an existing file in place, so it keeps its inode; a library that may be
// loaded goes through replaceFile instead.
inline void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A loaded module stays mapped: a new file must get a new inode, never be rewritten in place.
inline void replaceFile(const fs::path& p, const std::string& text) {
    // The new bytes go to a sibling such as Dravik_main.so.new: in the same folder, the rename
    // stays on one file system and swaps the name over in a single step.
    writeText(fs::path(p).concat(".new"), text);
    fs::rename(fs::path(p).concat(".new"), p);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline fs::path buildDir() {
    const char* b = std::getenv("DRAVIK_BUILD_DIR");
    return b ? fs::path(b) : fs::current_path();
}

struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& tag) {
        std::random_device rd;
        path = buildDir() / "tmp" / ("launcher-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// An Ed25519 key pair made for one test.
struct UpdateKey {
    EVP_PKEY* key = nullptr;
    UpdateKey() { key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"); }
    ~UpdateKey() { EVP_PKEY_free(key); }
    std::string publicBase64() const {
        unsigned char raw[32];
        size_t n = sizeof raw;
        EVP_PKEY_get_raw_public_key(key, raw, &n);
        return platform::base64Encode(std::string_view(reinterpret_cast<char*>(raw), n));
    }
    // Ed25519 hashes internally and signs in one call, so the digest argument stays null and there
    // is no separate update step. The length goes in as the buffer's size and comes back as the
    // signature's, always 64 bytes.
    std::string sign(const std::string& bytes) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
        unsigned char sig[64];
        size_t n = sizeof sig;
        EVP_DigestSign(ctx, sig, &n, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        EVP_MD_CTX_free(ctx);
        return platform::base64Encode(std::string_view(reinterpret_cast<char*>(sig), n));
    }
};

inline std::string configXml(const std::string& version) {
    return "<?xml version=\"1.0\"?><data><platform>google</platform><version>" + version +
           "</version></data>";
}

inline std::string testModuleBytes() {
    return readText(TEST_MODULE_PATH);
}

// The manifest of every file of a module folder, as the build writes it for the install tree.
inline void writeManifest(const fs::path& moduleDir) {
    // Call this once the folder is complete, since a file added or changed later will not match.
    // The manifest leaves itself out because it cannot hold its own hash. Names are sorted as
    // directory iteration has no fixed order. Each line is hash, size and relative path with
    // forward slashes: configXml("0.1") is 83 bytes, so its line ends in "83 config.xml".
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(moduleDir))
        if (e.is_regular_file() && e.path().filename() != launcher::util::ModuleManifest::FILE_NAME)
            names.push_back(e.path().lexically_relative(moduleDir).generic_string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& n : names) {
        const std::string bytes = readText(moduleDir / n);
        text += platform::sha256Hex(bytes) + " " + std::to_string(bytes.size()) + " " + n + "\n";
    }
    writeText(moduleDir / launcher::util::ModuleManifest::FILE_NAME, text);
}

constexpr const char* kRequestKey = "0123456789abcdef0123456789abcdef";

class LauncherTest : public ::testing::Test {
protected:
    // What the packaged module folder holds; tests change these before start().
    std::optional<std::string> installVersion = "0.1";
    // When false, start() does not write the library, but one written by an earlier start() in the
    // same test stays in the folder.
    bool installModule = true;
    bool installManifest = true; // the build writes one for the install tree's module
    int width = 1440, height = 900;

    void SetUp() override {
        const fs::path tree = buildDir() / "install";
        fs::copy(tree / "launcher", install.path / "launcher",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Font folders are registered for the whole process, so only the first test in it adds
        // this one.
        static bool fonts = false;
        if (!fonts) platform::Fonts::addFolder((tree / "fonts").string());
        fonts = true;
        writeText(
            install.path / "settings.json",
            std::string("{\"requestSigningKey\":\"") + kRequestKey + "\",\"updatePublicKey\":\"" +
                key.publicBase64() +
                "\",\"analyticsKey\":\"TESTANALYTICSKEY0001\",\"assetHost\":\"http://127.0.0.1:9001\"}");
        devserver::DevServerOptions o;
        o.installDir = install.path;
        o.tables = false;
        // The server has to exist before writeServerXml, which asks it for its servlet address.
        server = std::make_unique<devserver::DevServer>(std::move(o));
        server->start();
        writeServerXml("google", "100000000000001");
        // From here on the process-wide state is pointed at this test's folders and cleared of
        // what an earlier test left. The device's storage folder is set after its reset, so that
        // the reset cannot undo it.
        platform::Files::setInstallDir(install.path);
        platform::Files::setStorageDir(storage.path);
        platform::Device::reset();
        platform::Device::setStorageFolder(storage.path);
        platform::Services::reset();
        com::core::BaseConfig::resetForTests();
        com::core::PlayerDataBase::instance().resetForTests();
        launcher::util::LauncherAssets::clear();
    }

    void TearDown() override {
        // The hook and the limits below are static and outlive the fixture, so each is put back
        // for the next test. The launcher then goes before the server it talks to.
        platform::Files::setWriteHook(nullptr);
        launcher::util::StorageCheck::setAvailableBytesForTests(std::nullopt);
        launcher::util::LoadServerFile::setTimeoutMs(launcher::util::LoadServerFile::TIMEOUT_MS);
        launcher::util::LoadServerFile::setMaxBytes(launcher::util::LoadServerFile::MAX_BYTES);
        stopLauncher();
        launcher::util::LauncherAssets::clear();
        server.reset();
    }

    // Takes the launcher, its module and the application down, so a table row can start afresh.
    void stopLauncher() {
        // Both nodes leave the stage while the launcher is still held, because the module root is
        // reached through it. The app, which owns the stage, goes last. The null checks cover a
        // test that never called start().
        if (launcher) launcher->removeFromParent(true);
        if (launcher && launcher->moduleRoot()) launcher->moduleRoot()->removeFromParent(true);
        platform::Registry::remove(com::core::LauncherServices::REGISTRY_NAME);
        launcher.reset();
        app.reset();
    }

    void writeServerXml(const std::string& platformName, const std::string& facebook) {
        // Only httpUrlDebug leads to the devserver; a request sent to httpUrl would not reach it.
        // The version here stays 0.1, as updates are announced through offer().
        writeText(install.path / "server.xml",
                  "<?xml version=\"1.0\"?><data><platform>" + platformName +
                      "</platform><version>0.1</version><facebook>" + facebook +
                      "</facebook><httpUrl>http://127.0.0.1:1/none</httpUrl><httpUrlDebug>" +
                      server->servletUrl() + "</httpUrlDebug></data>");
    }

    fs::path installModuleDir() const { return install.path / "assets/Dravik_main"; }
    fs::path storageModuleDir() const { return storage.path / "assets/Dravik_main"; }

    // The archive the devserver offers, its signature (unless given) and the announced version.
    std::string publish(const std::vector<std::pair<std::string, std::string>>& files,
                        const std::string& version, std::optional<std::string> sig = std::nullopt,
                        std::vector<std::string> dirs = {}) {
        platform::ZipWriter w;
        for (const auto& d : dirs)
            w.addDir(d);
        for (const auto& [name, contents] : files)
            w.addFile(name, contents);
        auto finished = w.finish();
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; on
        // failure an empty archive is offered and the test is already marked failed.
        EXPECT_TRUE(finished.has_value());
        std::string bytes = finished.value_or(std::string());
        offer(bytes, version, std::move(sig));
        return bytes;
    }
    // Offers these archive bytes as they stand (they need not be a valid archive).
    void offer(const std::string& bytes, const std::string& version,
               std::optional<std::string> sig = std::nullopt) {
        writeText(install.path / "Dravik_main.zip", bytes);
        // A signature passed in is written unchanged, even an empty one, which lets a test offer
        // one that does not match. The version is announced last, when archive and signature are
        // both in place.
        writeText(install.path / "Dravik_main.zip.sig", sig ? *sig : key.sign(bytes));
        server->setUpdateVersion(version);
    }
    std::string publishModule(const std::string& version,
                              std::vector<std::pair<std::string, std::string>> extra = {}) {
        // The library becomes the first entry and config.xml the last, with the extra files
        // between them in their given order.
        extra.insert(extra.begin(), {"Dravik_main.so", testModuleBytes()});
        extra.push_back({"config.xml", configXml(version)});
        return publish(extra, version);
    }

    void start() {
        if (installVersion) writeText(installModuleDir() / "config.xml", configXml(*installVersion));
        // A previous start() in this process may still have the old library mapped, hence
        // replaceFile.
        if (installModule) replaceFile(installModuleDir() / "Dravik_main.so", testModuleBytes());
        // Comes after the version and the library so that the manifest lists both, along with
        // anything the test put there itself. With neither written the folder may not exist, and
        // iterating over it would throw.
        if (installManifest && fs::exists(installModuleDir())) writeManifest(installModuleDir());
        app = std::make_unique<platform::testing::TestApp>(width, height);
        launcher = launcher::Dravik::create();
        app->overlay().addChild(launcher);
    }

    // Frames until cond holds, bounded in frames and on the wall clock (the devserver's).
    bool waitFor(const std::function<bool()>& cond) {
        // Rendering is off only while pumping, as the condition needs frames to advance but not to
        // be drawn. The result is false when the bound ran out first.
        app->app().setRenderEachFrame(false);
        const bool met = app->pumpUntil(cond);
        app->app().setRenderEachFrame(true);
        return met;
    }
    bool waitRunning() {
        return waitFor([&] { return launcher->state() == launcher::Dravik::State::Running; });
    }
    bool waitAlert() {
        return waitFor([&] { return launcher->alertShown(); });
    }

    // Valid only while an alert is up, so call waitAlert() first; the same goes for alertTitle()
    // and pressOk().
    std::string alertText() const { return launcher->alert()->contentField()->text(); }
    std::string alertTitle() const { return launcher->alert()->titleField()->text(); }
    bool pressOk() {
        auto ok = launcher->alert()->okButton();
        auto c = ok->localToGlobal({ok->width() / 2, ok->height() / 2});
        // tap() is given positions on a 1440 by 900 scale whatever the window's size. With a width
        // of 720, a button centred at x = 360 is tapped at 360 * 1440 / 720 = 720.
        app->tap(c.x * 1440 / width, c.y * 900 / height);
        return !launcher->alertShown();
    }

    // A request matching by both method name and path counts once.
    size_t count(const std::string& methodOrPath) const {
        size_t n = 0;
        for (const auto& r : server->requests())
            if (r.methodName == methodOrPath || r.path == methodOrPath) ++n;
        return n;
    }
    size_t archiveRequests() const { return count("/update/Dravik_main.zip"); }

    // Every write into the storage folder fails, as on a read-only or full file system. A write
    // hook rather than file modes, which do not stop root.
    void refuseStorageWrites() {
        // The hook returns false to refuse a write. A target inside storage has a relative path
        // such as "assets/x" and is refused; one in the install folder starts with ".." and goes
        // through, so a test can still publish. The folder is captured by value, and TearDown
        // removes the hook.
        platform::Files::setWriteHook([dir = storage.path](const fs::path&, const fs::path& target) {
            const fs::path rel = target.lexically_relative(dir);
            const bool inside = !rel.empty() && rel.native().rfind("..", 0) != 0;
            return !inside;
        });
    }

    // Members are destroyed in reverse order, so both folders outlast the server, app and launcher
    // that use them.
    TempDir install{"install"};
    TempDir storage{"storage"};
    UpdateKey key;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<platform::testing::TestApp> app;
    std::shared_ptr<launcher::Dravik> launcher;
};

} // namespace lt
