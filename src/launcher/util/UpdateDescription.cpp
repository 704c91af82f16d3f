/*
 * Unwraps a description that sits as JSON text inside an already parsed reply, then picks the main
 * module's fields out of it; read() demands no more than a "main" object, so each field may still
 * be missing when module() looks.
 */
#include "util/UpdateDescription.h"

namespace launcher::util {

std::optional<platform::Json> UpdateDescription::read(const platform::Json& reply) {
    std::optional<platform::Json> description;
    auto data = reply.find("data");
    if (data != reply.end() && data->is_object()) {
        auto content = data->find("content");
        if (content != data->end() && content->is_string())
            description = platform::jsonParse(content->get<std::string>());
    }
    if (!description || !description->is_object() || !description->contains("main") ||
        !(*description)["main"].is_object())
        return std::nullopt;
    return description;
}

UpdateDescription::Module UpdateDescription::module(const platform::Json& description) {
    Module m;
    if (!description.is_object() || !description.contains("main")) return m;
    const platform::Json& main = description["main"];
    // A missing "ver" leaves the version empty, which a caller can tell from a version of 0.
    if (auto it = main.find("ver"); it != main.end()) m.version = platform::jsonToNumber(*it);
    m.url = platform::jsonText(main, "url");
    m.sig = platform::jsonText(main, "sig");
    return m;
}

} // namespace launcher::util
