/*
 * Feeds bytes into an OpenSSL digest context, and the one-shot function simply drives that same
 * object once. The ok flag carries a failure in set-up or update through to hexDigest, where it
 * appears as an empty string.
 */
#include "platform/crypto/Sha256.h"

#include <openssl/evp.h>

#include "platform/crypto/Hex.h"

namespace platform {

struct Sha256::Impl {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
    ~Impl() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {}
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
    if (impl_->ok && !bytes.empty())
        impl_->ok = EVP_DigestUpdate(impl_->ctx, bytes.data(), bytes.size()) == 1;
}

std::string Sha256::hexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!impl_->ok || EVP_DigestFinal_ex(impl_->ctx, digest, &len) != 1) return {};
    // A finished context takes no more data, so later updates are ignored and a second call
    // returns an empty string.
    impl_->ok = false;
    return hexText(digest, len, false);
}

std::string sha256Hex(std::string_view bytes) {
    Sha256 h;
    h.update(bytes);
    return h.hexDigest();
}

} // namespace platform
