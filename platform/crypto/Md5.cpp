/*
 * Hashes the bytes with a single OpenSSL call and writes the digest as hexadecimal; a failed call
 * gives an empty string.
 */
#include "platform/crypto/Md5.h"

#include <openssl/evp.h>

#include "platform/crypto/Hex.h"

namespace platform {

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1) return {};
    return hexText(digest, len, true);
}

} // namespace platform
