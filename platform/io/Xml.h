#pragma once

#include "platform/Export.h"

#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace PLATFORM_API platform {

// Thin helpers over pugixml. No DTDs or external entities are ever fetched or expanded;
// bad input (not well-formed, not exactly one root element) gives nullptr with *error
// set, never an exception.
std::unique_ptr<pugi::xml_document> xmlParse(std::string_view bytes, std::string* error = nullptr);
std::unique_ptr<pugi::xml_document> xmlLoadFile(const std::filesystem::path& file,
                                                std::string* error = nullptr);

// The text of the first child element `name` of `parent` ("" when there is none), as
// written (not trimmed): xmlChildText(doc.child("data"), "version").
std::string xmlChildText(const pugi::xml_node& parent, const char* name);

} // namespace platform
