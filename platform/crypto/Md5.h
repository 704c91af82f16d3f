#pragma once

#include "platform/Export.h"

#include <string>
#include <string_view>

namespace PLATFORM_API platform {

// MD5 (RFC 1321) of the bytes as given, as 32 upper-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

} // namespace platform
