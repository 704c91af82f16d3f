/*
 * Checks Ed25519 signatures through OpenSSL's EVP interface. checkSignature decodes the two texts
 * and passes raw bytes to ed25519Verify, which answers only yes or no; the enum value then tells
 * which step stopped the check, and toString puts it into words.
 */
#include "platform/crypto/Ed25519.h"

#include "platform/crypto/Base64.h"

#include <openssl/evp.h>

#include <memory>

namespace platform {

bool ed25519Verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t> signature,
                   std::span<const std::uint8_t> publicKey) {
    if (signature.size() != 64 || publicKey.size() != 32) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()),
        &EVP_PKEY_free);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing and OpenSSL refuses a
    // separate digest for it.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // An empty span may carry a null pointer, so a real address is passed along with the length 0.
    static const std::uint8_t empty = 0;
    const std::uint8_t* data = message.empty() ? &empty : message.data();
    // The call can also return a negative number on error, so the result is compared with 1
    // instead of being used as a truth value.
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data, message.size()) == 1;
}

SignatureCheck checkSignature(std::span<const std::uint8_t> message, std::string_view signatureBase64,
                              std::string_view publicKeyBase64) {
    if (signatureBase64.empty()) return SignatureCheck::Missing;
    auto key = base64Decode(publicKeyBase64);
    // The key is judged before the signature text, so when both are malformed the result is
    // BadKey.
    if (!key || key->size() != 32) return SignatureCheck::BadKey;
    auto sig = base64Decode(signatureBase64);
    if (!sig) return SignatureCheck::NotBase64;
    // A signature that decodes to the wrong length, such as 63 bytes, ends up as Invalid, not
    // NotBase64.
    return ed25519Verify(message, *sig, *key) ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

const char* toString(SignatureCheck check) {
    switch (check) {
    case SignatureCheck::Valid:
        return "valid";
    case SignatureCheck::Missing:
        return "signature missing";
    case SignatureCheck::NotBase64:
        return "signature is not Base64";
    case SignatureCheck::BadKey:
        return "public key is not 32 bytes of Base64";
    case SignatureCheck::Invalid:
        return "signature does not verify";
    }
    return "?";
}

} // namespace platform
