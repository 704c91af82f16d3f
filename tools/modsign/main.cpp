// modsign: Ed25519 keys and detached signatures for the main module's update archive, and the
// archive's packing.
//   modsign keygen <priv> <pub>        new key pair (PEM files); prints the public key as Base64
//   modsign pubkey <pub>               prints the public key as Base64 of its 32 raw bytes
//   modsign sign <priv> <file> [<sig>] prints (and writes to <sig>) the Base64 signature of <file>
//   modsign verify <pub> <file> <sig>  exit 0 when the signature verifies, 1 when it does not
//   modsign pack <dir> <zip>           zips the folder's contents (paths relative to it), rewriting
//                                      <zip> only when its contents change
// <pub> may be a PEM file, a file holding the Base64 key, or the Base64 key itself; <sig> a file
// holding the Base64 signature, or the Base64 text itself.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "platform/crypto/Base64.h"

namespace fs = std::filesystem;

namespace {

// These deleters let unique_ptr release the OpenSSL objects on every early return.
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Returns 2 so that commands can end with "return fail(...)"; verify keeps 1 for a signature that
// does not match.
int fail(const std::string& message) {
    std::cerr << "modsign: " << message << "\n";
    return 2;
}

std::optional<std::string> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes a temporary file beside the target and renames it over the target at the end, so a failed
// write leaves the old file as it was. The mode takes effect when open creates the temporary file,
// and the rename carries it along.
bool writeFile(const fs::path& p, const std::string& bytes, mode_t mode) {
    auto tmp = p;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from done.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that the new name does not come to stand for a
    // half-written file after a crash.
    if (::fsync(fd) != 0 || ::close(fd) != 0) return false;
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

// The one strict reader of the client (platform/crypto/Base64.h), around the text of a file that
// ends in a line feed.
std::optional<std::vector<std::uint8_t>> unbase64(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    return platform::base64Decode(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string rawPublic(EVP_PKEY* key) {
    unsigned char raw[32];
    size_t len = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &len) != 1 || len != 32) return {};
    return platform::base64Encode(std::span<const std::uint8_t>(raw, len));
}

Pkey loadPrivate(const fs::path& p) {
    auto pem = readFile(p);
    if (!pem) return nullptr;
    // The BIO reads pem's memory without copying it, so pem has to outlive bio; being declared
    // first, it is destroyed last.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())));
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // PEM can hold other key types, such as RSA; those are turned down here, so sign works with
    // Ed25519 keys alone.
    if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

// A PEM file, a file holding the Base64 raw key, or the Base64 raw key itself.
Pkey loadPublic(const std::string& arg) {
    std::string text = arg;
    if (auto content = readFile(arg)) {
        text = *content;
        if (text.find("-----BEGIN") != std::string::npos) {
            std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
            Pkey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
            if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
            return key;
        }
    }
    auto raw = unbase64(text);
    if (!raw || raw->size() != 32) return nullptr;
    return Pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw->data(), raw->size()));
}

// Both keys are turned into PEM text in memory before either file is written. The private file
// goes first, so it stays behind if writing the public one fails. Existing files at these paths
// are replaced.
int keygen(const fs::path& priv, const fs::path& pub) {
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) return fail("cannot make an Ed25519 key");
    std::unique_ptr<BIO, BioFree> privBio(BIO_new(BIO_s_mem())), pubBio(BIO_new(BIO_s_mem()));
    // The null cipher leaves the private PEM unencrypted, so loadPrivate can read it without a
    // password.
    if (PEM_write_bio_PrivateKey(privBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_PUBKEY(pubBio.get(), key.get()) != 1)
        return fail("cannot write the keys");
    auto text = [](BIO* b) {
        char* data = nullptr;
        // data points into the BIO's own memory, so the text is copied out while the BIO is alive.
        long n = BIO_get_mem_data(b, &data);
        return std::string(data, static_cast<size_t>(n));
    };
    if (!writeFile(priv, text(privBio.get()), 0600)) return fail("cannot write " + priv.string());
    if (!writeFile(pub, text(pubBio.get()), 0644)) return fail("cannot write " + pub.string());
    std::cout << rawPublic(key.get()) << "\n";
    return 0;
}

int pubkey(const std::string& pub) {
    Pkey key = loadPublic(pub);
    if (!key) return fail("not an Ed25519 public key: " + pub);
    std::cout << rawPublic(key.get()) << "\n";
    return 0;
}

int sign(const fs::path& priv, const fs::path& file, const char* sigOut) {
    Pkey key = loadPrivate(priv);
    if (!key) return fail("not an Ed25519 private key: " + priv.string());
    auto data = readFile(file);
    if (!data) return fail("cannot read " + file.string());
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    unsigned char sig[64];
    size_t len = sizeof sig;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), sig, &len, reinterpret_cast<const unsigned char*>(data->data()),
                       data->size()) != 1)
        return fail("signing failed");
    std::string text = platform::base64Encode(std::span<const std::uint8_t>(sig, len));
    if (sigOut && !writeFile(sigOut, text + "\n", 0644)) return fail(std::string("cannot write ") + sigOut);
    std::cout << text << "\n";
    return 0;
}

int verify(const std::string& pub, const fs::path& file, const std::string& sigArg) {
    Pkey key = loadPublic(pub);
    if (!key) return fail("not an Ed25519 public key: " + pub);
    auto data = readFile(file);
    if (!data) return fail("cannot read " + file.string());
    auto sigText = readFile(sigArg);
    auto sig = unbase64(sigText ? *sigText : sigArg);
    bool ok = false;
    if (sig && sig->size() == 64) {
        std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
        ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
             EVP_DigestVerify(ctx.get(), sig->data(), sig->size(),
                              reinterpret_cast<const unsigned char*>(data->data()), data->size()) == 1;
    }
    std::cout << (ok ? "verified" : "BAD signature") << "\n";
    return ok ? 0 : 1;
}

// Entries sorted by name with a fixed time stamp, so the same folder always gives the same bytes.
int pack(const fs::path& dir, const fs::path& out) {
    std::vector<std::pair<std::string, bool>> entries; // name, is folder
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string rel = fs::relative(it->path(), dir).generic_string();
            // The "/" added to folder names makes a folder sort ahead of its contents, as "a/" is
            // a prefix of "a/b". Entries that are neither folders nor regular files are left out.
            if (it->is_directory())
                entries.emplace_back(rel + "/", true);
            else if (it->is_regular_file())
                entries.emplace_back(rel, false);
        }
        if (ec) return fail("cannot list " + dir.string() + ": " + ec.message());
    }
    std::sort(entries.begin(), entries.end());

    // The archive is built under a temporary name next to out, which stays untouched until the
    // comparison at the end.
    auto tmp = out;
    tmp += ".part";
    fs::remove(tmp, ec);
    int err = 0;
    zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return fail("cannot create " + tmp.string());
    const time_t stamp = 315532800; // 1980-01-01, the earliest time a zip entry holds
    bool ok = true;
    for (const auto& [name, folder] : entries) {
        zip_int64_t index = -1;
        if (folder) {
            // The slash is cut off again because zip_dir_add puts one on itself.
            index = zip_dir_add(z, name.substr(0, name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip reads the file's contents only in zip_close, so the files must stay in place
            // until then.
            zip_source_t* src = zip_source_file(z, (dir / name).c_str(), 0, -1);
            if (src) {
                index = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
                // zip_file_add takes over the source only when it succeeds; after a failure it is
                // still ours to free.
                if (index < 0) zip_source_free(src);
            }
        }
        // A source that could not be made leaves index at -1 and is caught here too.
        if (index < 0 || zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), stamp, 0) != 0) {
            std::cerr << "modsign: cannot add " << name << ": " << zip_strerror(z) << "\n";
            ok = false;
            break;
        }
    }
    if (!ok) {
        zip_discard(z);
        return 2;
    }
    if (entries.empty()) {
        // libzip writes nothing for an empty archive; an empty zip is its end record alone.
        zip_discard(z);
        std::string eocd("PK\x05\x06", 4);
        // Four signature bytes and 18 zeros make 22 bytes, the size of an end record that counts
        // no entries and has no comment.
        eocd.append(18, '\0');
        if (!writeFile(tmp, eocd, 0644)) return fail("cannot write " + tmp.string());
    } else if (zip_close(z) != 0) {
        std::cerr << "modsign: cannot write " << tmp << ": " << zip_strerror(z) << "\n";
        // After a failed zip_close the archive is still open and must be discarded, but only once
        // its error text has been printed.
        zip_discard(z);
        return 2;
    }
    auto fresh = readFile(tmp);
    auto old = readFile(out);
    // With equal bytes the new file is thrown away and out keeps its modification time, so tools
    // that compare times see no change. When out does not exist yet, old is empty and the rename
    // below creates it.
    if (fresh && old && *fresh == *old) {
        fs::remove(tmp, ec);
        return 0;
    }
    fs::rename(tmp, out, ec);
    if (ec) return fail("cannot write " + out.string() + ": " + ec.message());
    std::cerr << "modsign: packed " << entries.size() << " entries into " << out.string() << "\n";
    return 0;
}

void usage() {
    std::cerr << "usage: modsign keygen <priv> <pub>\n"
                 "       modsign pubkey <pub>\n"
                 "       modsign sign <priv> <file> [<sig>]\n"
                 "       modsign verify <pub> <file> <sig>\n"
                 "       modsign pack <dir> <zip>\n";
}

} // namespace

// A command runs only with its exact number of arguments; anything else prints the usage and
// returns 2, like other errors.
int main(int argc, char** argv) {
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "keygen" && argc == 4) return keygen(argv[2], argv[3]);
    if (cmd == "pubkey" && argc == 3) return pubkey(argv[2]);
    if (cmd == "sign" && (argc == 4 || argc == 5))
        return sign(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (cmd == "verify" && argc == 5) return verify(argv[2], argv[3], argv[4]);
    if (cmd == "pack" && argc == 4) return pack(argv[2], argv[3]);
    usage();
    return 2;
}
