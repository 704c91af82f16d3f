#pragma once

#include "platform/Export.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace PLATFORM_API platform {

// Verifies a detached Ed25519 signature (64 bytes) over `message` with a raw 32-byte
// public key. Any malformed input is simply "not verified".
bool ed25519Verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t> signature,
                   std::span<const std::uint8_t> publicKey);

enum class SignatureCheck { Valid, Missing, NotBase64, BadKey, Invalid };

// The form an update archive arrives in: the signature and the key as Base64 texts.
SignatureCheck checkSignature(std::span<const std::uint8_t> message, std::string_view signatureBase64,
                              std::string_view publicKeyBase64);

const char* toString(SignatureCheck check);

} // namespace platform
