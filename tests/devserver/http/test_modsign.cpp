// modsign: key pair, sign, verify, pack; and the build's own signed archive.

#include "Fixture.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

#include <zip.h>

using namespace devtest;

namespace {

// DRAVIK_BUILD_DIR has to be set in the environment, because its value goes into the string
// without a null check.
std::string bin(const char* name) {
    return std::string(std::getenv("DRAVIK_BUILD_DIR")) + "/bin/" + name;
}

// exit stays -1 when the command could not be started or did not exit normally, which no expected
// exit code here equals.
struct Run {
    int exit = -1;
    std::string out;
};

// Runs a command (arguments are our own temp paths, quoted) and collects its standard output.
Run run(const std::string& cmd) {
    Run r;
    // Standard error is dropped, so out holds only what the tool prints as its result and can be
    // compared with key and signature text.
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    // Reading on to the end of the output before pclose keeps a child with much to say from
    // blocking on a full pipe.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Single quotes make the shell take spaces and special characters literally; the path itself must
// not contain a single quote.
std::string q(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

class ModSign : public ::testing::Test {
protected:
    // Each test gets a fresh key pair. If keygen fails, the ASSERT makes the test body be skipped
    // instead of failing on missing keys.
    void SetUp() override {
        priv = dir.path / "k.pem";
        pub = dir.path / "k.pub";
        file = dir.path / "archive.zip";
        // The length is given because the text contains a zero byte: 4 + 20 + 3 = 27 bytes, where
        // a plain C string would stop after 24.
        writeText(file, std::string("PK\x03\x04 some archive bytes \x00\x01\x02", 27));
        auto k = run(bin("modsign") + " keygen " + q(priv) + " " + q(pub));
        ASSERT_EQ(k.exit, 0);
        pubBase64 = trimmed(k.out);
    }
    TempDir dir;
    fs::path priv, pub, file;
    std::string pubBase64;
};

TEST_F(ModSign, SignAndVerifyRoundTripAndAFlippedByteFails) {
    EXPECT_EQ(pubBase64.size(), 44u); // Base64 of 32 bytes
    EXPECT_EQ(trimmed(run(bin("modsign") + " pubkey " + q(pub)).out), pubBase64);
    // The mask drops the owner's bits, so any permission left for group or others makes the
    // comparison fail.
    EXPECT_EQ(fs::status(priv).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none)
        << "the private key is readable by its owner only";

    fs::path sig = dir.path / "archive.zip.sig";
    auto s = run(bin("modsign") + " sign " + q(priv) + " " + q(file) + " " + q(sig));
    ASSERT_EQ(s.exit, 0);
    // sign both writes the signature file and prints the same text, which the Base64 form of
    // verify below reuses.
    EXPECT_EQ(trimmed(s.out), trimmed(readText(sig)));
    EXPECT_EQ(trimmed(s.out).size(), 88u); // Base64 of 64 bytes

    EXPECT_EQ(run(bin("modsign") + " verify " + q(pub) + " " + q(file) + " " + q(sig)).exit, 0);
    EXPECT_EQ(run(bin("modsign") + " verify " + pubBase64 + " " + q(file) + " " + trimmed(s.out)).exit, 0)
        << "key and signature given as Base64 text";

    std::string bytes = readText(file);
    // First, middle and last byte of the 27: offsets 0, 13 and 26, so a signature covering just
    // part of the file would be noticed.
    for (size_t at : {size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        writeText(dir.path / "flipped.zip", flipped);
        EXPECT_EQ(
            run(bin("modsign") + " verify " + q(pub) + " " + q(dir.path / "flipped.zip") + " " + q(sig)).exit,
            1)
            << "byte " << at;
    }

    fs::path otherPriv = dir.path / "o.pem", otherPub = dir.path / "o.pub";
    ASSERT_EQ(run(bin("modsign") + " keygen " + q(otherPriv) + " " + q(otherPub)).exit, 0);
    EXPECT_EQ(run(bin("modsign") + " verify " + q(otherPub) + " " + q(file) + " " + q(sig)).exit, 1)
        << "wrong key";
    // A signature that does not match or cannot be decoded gives 1, while an unknown command gives
    // 2; for a file that is not a key only a nonzero code is required.
    EXPECT_EQ(run(bin("modsign") + " verify " + q(pub) + " " + q(file) + " not-base64!").exit, 1)
        << "bad Base64";
    EXPECT_NE(run(bin("modsign") + " verify " + q(file) + " " + q(file) + " " + q(sig)).exit, 0)
        << "not a key";
    EXPECT_EQ(run(bin("modsign") + " frobnicate").exit, 2);
}

TEST_F(ModSign, PackIsRelativeToTheModuleFolderAndStable) {
    fs::path module = dir.path / "Dravik_main";
    writeText(module / "config.xml", "<data><version>0.2</version></data>");
    writeText(module / "Dravik_main.so", "ELF");
    writeText(module / "assets/textures/login/login.xml", "<TextureAtlas/>");
    fs::path zipPath = dir.path / "Dravik_main.zip";
    ASSERT_EQ(run(bin("modsign") + " pack " + q(module) + " " + q(zipPath)).exit, 0);
    std::string first = readText(zipPath);
    // The time is taken before the second pack, so equality below shows that the file was not even
    // rewritten with equal bytes.
    auto before = fs::last_write_time(zipPath);
    ASSERT_EQ(run(bin("modsign") + " pack " + q(module) + " " + q(zipPath)).exit, 0);
    EXPECT_EQ(readText(zipPath), first);
    EXPECT_EQ(fs::last_write_time(zipPath), before) << "unchanged contents leave the archive alone";

    int err = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    std::vector<std::string> names;
    // The names are copied into strings before zip_close, since libzip owns the text that
    // zip_get_name returns.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names.push_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    zip_close(z);
    // Names are in byte order, so the capital D sorts before the lower-case names. Folders have
    // entries of their own, and no name starts with the module folder.
    EXPECT_EQ(names, (std::vector<std::string>{"Dravik_main.so", "assets/", "assets/textures/",
                                               "assets/textures/login/", "assets/textures/login/login.xml",
                                               "config.xml"}));

    writeText(module / "Dravik_main.so", "ELF, rebuilt");
    ASSERT_EQ(run(bin("modsign") + " pack " + q(module) + " " + q(zipPath)).exit, 0);
    EXPECT_NE(readText(zipPath), first) << "a changed module is packed again";
}

// The build signs its archive with the key whose public half is in settings.json.
TEST(BuildArchive, VerifiesWithTheSettingsKeyAndFailsFlipped) {
    // This test needs the finished install tree of the build, with the archive, its signature and
    // the settings already in place.
    fs::path tree = fs::path(std::getenv("DRAVIK_BUILD_DIR")) / "install";
    auto settings = devserver::Settings::load(tree);
    EXPECT_EQ(settings.requestSigningKey.size(), 32u);
    EXPECT_EQ(settings.assetHost, "http://127.0.0.1:9001");
    fs::path zip = tree / "Dravik_main.zip", sig = tree / "Dravik_main.zip.sig";
    ASSERT_TRUE(fs::exists(zip) && fs::exists(sig));
    EXPECT_EQ(run(bin("modsign") + " verify " + settings.updatePublicKey + " " + q(zip) + " " + q(sig)).exit,
              0);

    TempDir dir;
    std::string bytes = readText(zip);
    ASSERT_FALSE(bytes.empty());
    // Flipping the top bit of the middle byte changes the content but not the length; the genuine
    // signature must then be refused with 1.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x80);
    writeText(dir.path / "flipped.zip", bytes);
    EXPECT_EQ(run(bin("modsign") + " verify " + settings.updatePublicKey + " " + q(dir.path / "flipped.zip") +
                  " " + q(sig))
                  .exit,
              1);
    EXPECT_FALSE(fs::exists(fs::path(std::getenv("DRAVIK_SOURCE_DIR")) / "devkeys"))
        << "keys stay out of the source tree";
}

} // namespace
