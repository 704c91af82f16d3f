#pragma once

#include "platform/Export.h"

#include "platform/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PLATFORM_API platform {

// One atlas page and its regions, from a description of the form
//   <TextureAtlas imagePath="hall1.png">
//     <SubTexture name="btn_up" x="0" y="0" width="120" height="60"
//                 frameX="-2" frameY="-3" frameWidth="124" frameHeight="66"/>
//   </TextureAtlas>
// The frame attributes are optional (a trimmed region and where it sits in its untrimmed
// frame). Entries that are malformed or reach outside the page are skipped and traced.
class TextureAtlas {
public:
    TextureAtlas(std::shared_ptr<Texture> page, std::string_view xml, const std::string& label);

    // False when the description could not be read at all.
    bool ok() const { return ok_; }
    const std::shared_ptr<Texture>& page() const { return page_; }
    // Regions in the order the description lists them.
    const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& entries() const { return entries_; }
    std::shared_ptr<Texture> texture(const std::string& name) const;

    // The imagePath attribute of a description, or empty.
    static std::string imagePath(std::string_view xml);

private:
    std::shared_ptr<Texture> page_;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> entries_;
    bool ok_ = false;
};

} // namespace platform
