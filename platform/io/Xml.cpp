/*
 * Parses XML from memory or from a file into a pugixml document that the caller owns. The file
 * route reads the bytes and passes them to the memory route, so both apply the same checks.
 */
#include "platform/io/Xml.h"

#include "platform/io/Files.h"

namespace platform {

std::unique_ptr<pugi::xml_document> xmlParse(std::string_view bytes, std::string* error) {
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result r =
        doc->load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!r) {
        if (error) *error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
        return nullptr;
    }
    // pugixml itself accepts several top-level elements, so they are counted here; comments and
    // other nodes beside the root don't count.
    int roots = 0;
    for (auto n : doc->children())
        if (n.type() == pugi::node_element) ++roots;
    if (roots != 1) {
        if (error) *error = roots ? "more than one root element" : "no root element";
        return nullptr;
    }
    return doc;
}

std::unique_ptr<pugi::xml_document> xmlLoadFile(const std::filesystem::path& file, std::string* error) {
    // Files over 64 MiB are refused and reported as unreadable.
    auto bytes = Files::readAll(file, 64u << 20);
    if (!bytes) {
        if (error) *error = "cannot read " + file.string();
        return nullptr;
    }
    return xmlParse(*bytes, error);
}

std::string xmlChildText(const pugi::xml_node& parent, const char* name) {
    return parent.child(name).text().get();
}

} // namespace platform
