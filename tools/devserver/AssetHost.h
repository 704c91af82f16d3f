#pragma once
// The asset host: GET /Dravik/<file name> serves a sound of the install tree's audio folders by its
// bare file name, and GET /Dravik/avatars/<name> one of the generated avatar pictures (any query is
// ignored). Anything else is 404; no request can reach a file outside those folders.

#include "devserver/Avatars.h"
#include "devserver/Http.h"

#include <filesystem>
#include <vector>

namespace devserver {

class AssetHost {
public:
    explicit AssetHost(std::filesystem::path installDir);
    HttpResponse serve(const HttpRequest& request) const;
    const std::vector<AvatarPicture>& avatars() const { return avatars_; }

    static constexpr std::string_view kPrefix = "/Dravik/";
    static constexpr std::string_view kAvatarFolder = "avatars/";

private:
    std::filesystem::path installDir_;
    std::vector<AvatarPicture> avatars_;
};

} // namespace devserver
