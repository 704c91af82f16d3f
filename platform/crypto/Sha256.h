#pragma once

#include "platform/Export.h"

#include <memory>
#include <string>
#include <string_view>

namespace PLATFORM_API platform {

// SHA-256 (FIPS 180-4) of the bytes as given, as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// The same digest over bytes that arrive in pieces (a file read in blocks).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The digest of everything given so far; the object is spent afterwards.
    std::string hexDigest();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
