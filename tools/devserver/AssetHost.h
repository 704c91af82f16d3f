#pragma once
// The asset host: GET /Dravik/<file name> serves a sound of the install tree's audio folders by its
// bare file name. Anything else is 404; no request can reach a file outside those folders.

#include "devserver/Http.h"

#include <filesystem>

namespace devserver {

class AssetHost {
public:
    explicit AssetHost(std::filesystem::path installDir);
    HttpResponse serve(const HttpRequest& request) const;

    static constexpr std::string_view kPrefix = "/Dravik/";

private:
    std::filesystem::path installDir_;
};

} // namespace devserver
