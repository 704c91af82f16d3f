// The launcher's "getUpdate": the request of the launcher's own request base, answered with the
// first piece of the input (up to a NUL byte), then what the launcher reads of it (the description
// in data.content, the module's version, archive address and signature). A newer version than the
// installed one starts the archive's download from that address (the second piece is the archive),
// whose signature is then checked against the update key. Checked: only a passing reply reaches
// the reader; a description always has its "main" object; the download goes only to an http(s)
// address and only for a newer version; no archive passes the signature check.

#include "FuzzNet.h"
#include "com/core/ReplyStatus.h"
#include "platform/crypto/Ed25519.h"
#include "platform/io/Json.h"
#include "platform/net/Url.h"
#include "service/http/HttpGetUpdateData.h"
#include "util/LoadServerFile.h"
#include "util/UpdateDescription.h"

using launcher::util::UpdateDescription;
using platform::Json;

namespace {
constexpr double kInstalled = 3;
// A public key of the right form whose private half nobody has.
constexpr const char* kUpdateKey = "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyA=";

struct Downloader : launcher::util::LoadServerFile {
    int alerts = 0;
    void alertSceneVisible(const std::string&) override { ++alerts; }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Net::get().install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& net = fuzz::Net::get();
    net.clear();
    const auto pieces = fuzz::parts(data, size, 2);
    net.replies.push_back(pieces[0]);
    const std::string archive = pieces.size() > 1 ? pieces[1] : std::string();
    std::vector<std::string> fetched;
    net.other = [&](const std::string& url) -> std::optional<platform::HttpResponse> {
        fetched.push_back(url);
        return platform::HttpResponse{200, archive};
    };

    auto downloader = std::make_shared<Downloader>();
    std::optional<Json> passed;
    std::optional<Json> description;
    UpdateDescription::Module module;
    bool downloaded = false;
    downloader->callback = [&](std::string bytes) {
        downloaded = true;
        fuzz::require(bytes == archive, "the archive as served");
        const auto check = platform::checkSignature(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), module.sig,
            kUpdateKey);
        fuzz::require(check != platform::SignatureCheck::Valid, "no forged archive passes");
    };
    launcher::service::http::HttpGetUpdateData::getInstance()->getUpdate("android", [&](const Json& reply) {
        passed = reply;
        description = UpdateDescription::read(reply);
        if (!description) return;
        module = UpdateDescription::module(*description);
        // The launcher's comparison with the module it has.
        if (module.version && *module.version > kInstalled) downloader->startLoad(module.url);
    });
    fuzz::Net::deliver();
    net.other = nullptr;

    fuzz::require(net.methods == std::vector<std::string>{"getUpdate"}, "one update check");
    const auto reply = platform::jsonParse(pieces[0]);
    const bool passes = reply && reply->is_object() && com::core::util::replyPasses(*reply);
    fuzz::require(passed.has_value() == passes, "only a passing reply is read");
    if (!description) {
        fuzz::require(fetched.empty(), "nothing downloaded without a description");
        return 0;
    }
    fuzz::require(description->is_object() && (*description)["main"].is_object(),
                  "a description has its module");
    const Json& main = (*description)["main"];
    fuzz::require(module.url == platform::jsonText(main, "url") &&
                      module.sig == platform::jsonText(main, "sig"),
                  "address and signature as sent");
    const bool newer = module.version && *module.version > kInstalled;
    const auto url = platform::parseUrl(module.url);
    const bool web = url && url->scheme != "file";
    fuzz::require(fetched.size() == (newer && web ? 1u : 0u),
                  "a download only of a newer module over http(s)");
    fuzz::require(downloaded == (newer && web), "the archive reaches the check");
    if (newer && !web) fuzz::require(downloader->alerts == 1, "a bad address alerts");
    return 0;
}
