#pragma once

#include "platform/io/Json.h"

#include <optional>
#include <string>

namespace launcher::util {

// What the launcher reads of a "getUpdate" reply: `data.content` is a JSON text whose object
// "main" names the main module's version ("ver"), its archive ("url") and the archive's
// signature ("sig").
struct UpdateDescription {
    // The description object, or none when the reply holds no readable one (no content text, not
    // JSON, or no "main" object).
    static std::optional<platform::Json> read(const platform::Json& reply);

    // The module's entry of a description (read() gave it, or anything: missing parts read as no
    // version and empty texts).
    struct Module {
        std::optional<double> version;
        std::string url;
        std::string sig;
    };
    static Module module(const platform::Json& description);
};

} // namespace launcher::util
