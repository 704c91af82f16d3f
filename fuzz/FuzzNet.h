#pragma once

// What the reply harnesses share: the network answered inside the process (HttpClient's stand-in),
// so that a reply takes the path a real one takes (bytes, the request base's jsonParse and status
// test, the caller's callback) at fuzzing speed; a recording feedback and lobby; the input cut
// into several replies.

#include "com/core/BaseConfig.h"
#include "com/core/LauncherServices.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/HttpDataBase.h"
#include "com/core/util/HttpFeedback.h"
#include "com/core/util/SignCore.h"
#include "com/hall/control/HallHooks.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Settings.h"
#include "platform/app/Trace.h"
#include "platform/io/Files.h"
#include "platform/net/HttpClient.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace fuzz {

inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: check failed: %s\n", what);
    std::abort();
}

// The input as replies, in order: the pieces between NUL bytes (JSON never holds a raw NUL, so no
// readable reply is cut). At most `max` pieces; the last one keeps the rest, NUL bytes and all.
inline std::vector<std::string> parts(const std::uint8_t* data, std::size_t size, std::size_t max) {
    std::vector<std::string> out;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    while (out.size() + 1 < max) {
        auto cut = in.find('\0');
        if (cut == std::string_view::npos) break;
        out.emplace_back(in.substr(0, cut));
        in.remove_prefix(cut + 1);
    }
    out.emplace_back(in);
    return out;
}

// A small generator seeded from the input, for choices a harness makes between replies.
struct Rng {
    std::uint64_t s;
    static Rng of(const std::uint8_t* data, std::size_t size) {
        std::uint64_t h = 1469598103934665603ULL;
        for (std::size_t i = 0; i < size; ++i)
            h = (h ^ data[i]) * 1099511628211ULL;
        return {h};
    }
    std::uint32_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(s >> 33);
    }
};

// The request base's feedback, counted.
struct Feedback : com::core::util::HttpFeedback {
    int busyShows = 0, busyHides = 0, alerts = 0, toasts = 0;
    bool busy = false;
    std::string lastAlert, lastToast;
    void showBusy(bool visible) override {
        busy = visible;
        ++(visible ? busyShows : busyHides);
    }
    void showAlert(const std::string& text) override {
        ++alerts;
        lastAlert = text;
    }
    void showToast(const std::string& text) override {
        ++toasts;
        lastToast = text;
    }
    void clear() { *this = Feedback(); }
};

// A lobby that keeps the last of what popups tell it (the player card, toasts, busy and alerts).
struct Lobby : com::hall::control::HallLobby {
    std::vector<std::string> coins, toasts, calls;
    void updateCoins(const std::string& text) override { coins.push_back(text); }
    void showFlutterPanel(const std::string& text) override { toasts.push_back(text); }
    void showBusyScene() override { calls.push_back("busy"); }
    void hideBusyScene() override { calls.push_back("unbusy"); }
    void showAlertScene(const std::string& text, unsigned) override { calls.push_back("alert:" + text); }
    void updateIsNewPlayer(const std::string& value) override { calls.push_back("newPlayer:" + value); }
    void cutoverGame(const std::string& key) override { calls.push_back("cutover:" + key); }
    void clear() {
        coins.clear();
        toasts.clear();
        calls.clear();
    }
};

// The launcher as the module sees it: no start picture, no store, analytics dropped; the store
// items consumed are counted.
struct Launcher : com::core::LauncherServices {
    std::vector<std::string> consumed; // "productId token"
    void hideBg() override {}
    std::shared_ptr<platform::Texture> loading_bg_start() override { return nullptr; }
    void handler_facebookLoginClick(FacebookSuccess, FacebookFail, FacebookCancel) override {}
    void getInAppBillingData(const std::optional<std::vector<std::string>>&, BillingDataSuccess,
                             BillingDataFail) override {}
    void purchaseConsumable(const std::string&, PurchaseSuccess, PurchaseFail) override {}
    void disposeBilling() override {}
    void consumePurchase(const std::string& productId, const std::string& token, ConsumeDone done) override {
        consumed.push_back(productId + " " + token);
        if (done) done(true);
    }
    void startTimedEventFlurry(const std::string&) override {}
    void endTimedEventFlurry(const std::string&) override {}
    void flurryLogEvent(const std::string&, const std::optional<com::core::Json>&) override {}
    void flurryLogError(const std::string&, const std::string&) override {}
};

// The network of a harness. Requests to the servlet take the queued replies in order (HTTP 200);
// with none left a request fails as a broken connection would. Every other address (pictures and
// sounds of the asset host) is answered by `other`, or 404 without it.
class Net {
public:
    static constexpr const char* kServlet = "http://servlet.fuzz/vantaro/TeenpattiClientServlet";
    static constexpr const char* kAssetHost = "http://assets.fuzz";

    static Net& get() {
        static Net net;
        return net;
    }

    std::deque<std::string> replies;
    std::function<std::optional<platform::HttpResponse>(const std::string& url)> other;
    // The servlet's method names and request records (datas) since the last clear, in order.
    std::vector<std::string> methods, datas;
    std::shared_ptr<Feedback> feedback = std::make_shared<Feedback>();
    std::shared_ptr<Lobby> lobby = std::make_shared<Lobby>();
    std::shared_ptr<Launcher> launcher = std::make_shared<Launcher>();

    // The stand-in, the servlet and asset host, a signing key, the feedback and the lobby; the
    // trace stays quiet (and keeps nothing).
    void install() {
        platform::Trace::setEcho(std::getenv("FUZZ_TRACE") != nullptr); // FUZZ_TRACE=1 to see it
        com::core::BaseConfig::debug = true;
        com::core::BaseConfig::httpUrlDebug = kServlet;
        com::core::util::SignCore::setKey("0123456789abcdef0123456789abcdef");
        platform::Settings settings = platform::Settings::current();
        settings.requestSigningKey = "0123456789abcdef0123456789abcdef";
        settings.assetHost = kAssetHost;
        platform::Settings::setCurrent(settings);
        com::core::util::HttpDataBase::setFeedback(feedback);
        com::hall::control::HallHooks::setLobby(lobby);
        com::core::LauncherServices::publish(launcher);
        platform::HttpClient::setStandIn(
            [this](const std::string&, const std::string& url,
                   const std::string& body) -> std::optional<platform::HttpResponse> {
                if (url != kServlet) {
                    if (other) return other(url);
                    return platform::HttpResponse{404, "not found"};
                }
                methods.push_back(field(body, "methodName"));
                datas.push_back(field(body, "datas"));
                if (replies.empty()) return std::nullopt;
                std::string reply = std::move(replies.front());
                replies.pop_front();
                return platform::HttpResponse{200, std::move(reply)};
            });
    }

    void clear() {
        replies.clear();
        methods.clear();
        datas.clear();
        feedback->clear();
        lobby->clear();
        launcher->consumed.clear();
    }

    // Runs the network phase as frames do (replies, and what is deferred to the next frame) until
    // nothing is in flight, then a few rounds more; bounded.
    static void deliver() {
        int after = 3;
        for (int i = 0; i < 64 && (platform::HttpClient::inFlight() > 0 || after-- > 0); ++i)
            platform::FrameHooks::run(platform::FramePhase::Network);
    }

    // A field of a form body, decoded.
    static std::string field(const std::string& body, std::string_view name) {
        std::size_t at = 0;
        while (at <= body.size()) {
            std::size_t end = body.find('&', at);
            if (end == std::string::npos) end = body.size();
            std::string_view pair(body.data() + at, end - at);
            if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
                return decode(pair.substr(name.size() + 1));
            at = end + 1;
        }
        return {};
    }

private:
    static std::string decode(std::string_view v) {
        std::string out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i] == '%' && i + 2 < v.size()) {
                out.push_back(char(std::stoi(std::string(v.substr(i + 1, 2)), nullptr, 16)));
                i += 2;
            } else {
                out.push_back(v[i]);
            }
        }
        return out;
    }
};

// A storage folder of the process's own (set as the storage folder), removed at exit.
inline const std::filesystem::path& storage() {
    static const std::filesystem::path dir = [] {
        // In memory where there is such a folder: the pending purchases are synced at every write.
        std::error_code shm;
        const auto base = std::filesystem::is_directory("/dev/shm", shm)
                              ? std::filesystem::path("/dev/shm")
                              : std::filesystem::temp_directory_path();
        auto d = base / ("dravik_fuzz_" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
        std::filesystem::create_directories(d, ec);
        platform::Files::setStorageDir(d);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(storage(), e);
        });
        return d;
    }();
    return dir;
}

// The record's fields a reply may change, to compare before and after.
struct Record {
    double haveMoney;
    std::string playerId;
    bool isNewPlayer;
    bool operator==(const Record&) const = default;
    static Record now() {
        const auto& p = com::core::PlayerDataBase::instance();
        return {p.haveMoney, p.playerId, p.isNewPlayer};
    }
};

// A balance that a reply has written: a whole number within 64 bits.
inline bool wholeAmount(double v) {
    return std::isfinite(v) && std::trunc(v) == v && std::fabs(v) <= 9223372036854775808.0;
}

} // namespace fuzz
