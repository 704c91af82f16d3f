/*
 * Turns an XML description into named sub-textures of one page. The constructor does all the
 * parsing and the object does not change afterwards; lookups then walk the entries it stored.
 * imagePath parses the same kind of text on its own, so it can be called before there is a page to
 * construct with.
 */
#include "platform/assets/TextureAtlas.h"

#include "platform/app/Trace.h"

#include <pugixml.hpp>

#include <cmath>

namespace platform {

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> page, std::string_view xml, const std::string& label)
    : page_(std::move(page)) {
    pugi::xml_document doc;
    auto res = doc.load_buffer(xml.data(), xml.size());
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!res || !root || !page_) {
        trace("atlas unreadable: " + label + (res ? "" : std::string(" (") + res.description() + ")"));
        return;
    }
    // Set before the entries are read, so a description whose entries are all skipped still counts
    // as readable.
    ok_ = true;
    const float pw = float(page_->region().width), ph = float(page_->region().height);
    for (pugi::xml_node st : root.children("SubTexture")) {
        std::string name = st.attribute("name").as_string();
        auto num = [&](const char* a, bool& present) {
            pugi::xml_attribute at = st.attribute(a);
            present = !at.empty();
            float v = at.as_float(0);
            // A NaN would pass the range checks below, because every comparison with it is false;
            // turning it into 0 keeps those checks meaningful.
            return std::isfinite(v) ? v : 0.0f;
        };
        bool hx, hy, hw, hh, hfx, hfy, hfw, hfh;
        Rect r{num("x", hx), num("y", hy), num("width", hw), num("height", hh)};
        Rect f{num("frameX", hfx), num("frameY", hfy), num("frameWidth", hfw), num("frameHeight", hfh)};
        // On a page 256 wide, x=196 with width=60 ends at 256 and is kept, while x=200 ends at 260
        // and is skipped.
        if (name.empty() || !hw || !hh || r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 ||
            r.x + r.width > pw || r.y + r.height > ph) {
            trace("atlas " + label + ": skipped bad entry \"" + name + "\"");
            continue;
        }
        // Frame offsets may be absent (read as 0) or negative; only the size decides whether there
        // is a frame.
        bool hasFrame = hfw && hfh && f.width > 0 && f.height > 0;
        entries_.emplace_back(name, Texture::sub(page_, r, hasFrame ? &f : nullptr));
    }
}

// Linear search; when a name is listed twice, the first entry wins.
std::shared_ptr<Texture> TextureAtlas::texture(const std::string& name) const {
    for (auto& [n, t] : entries_)
        if (n == name) return t;
    return nullptr;
}

std::string TextureAtlas::imagePath(std::string_view xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return {};
    return doc.child("TextureAtlas").attribute("imagePath").as_string();
}

} // namespace platform
