#pragma once

#include "Script.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
namespace testing {
class TestApp;
}
} // namespace platform

namespace player {

struct PlayerOptions {
    std::filesystem::path shots;    // screenshots with a relative name, and the failure's
    std::filesystem::path storage;  // the game's storage folder (the device id file)
    double stepLimit = 15;          // seconds, until `limit` or `within` says otherwise
    bool realtime = false;          // keep game time from running ahead of the wall clock
    std::size_t traceTail = 40;     // trace lines a failure report shows
    std::string runName = "player"; // names the failure's screenshot
};

// Plays a script against whatever runs in the TestApp (the launcher, and the module it loads).
// Frames are 1/60 s of the app's manual clock, stepped as fast as they can be made; a step that
// waits gives up only once its limit has passed both in game time and on the wall clock, so
// waits on a server in another process hold however fast or slow frames are.
class Player {
public:
    Player(platform::testing::TestApp& app, PlayerOptions options, std::ostream& out);
    ~Player();

    // Runs every step in order; false at the first that fails, reported on `out` with its
    // place, the trace's tail and a screenshot.
    bool run(const Script& script);

    // Trace lines the player writes itself begin with this, and no check reads them.
    static constexpr const char* OWN_PREFIX = "[player] ";

private:
    struct Failure {
        std::string why;
    };
    using Clock = std::chrono::steady_clock;

    bool runStep(const Step& step);
    // Steps frames until `ready` holds (checked before each frame); on the limit, `why` (which
    // `ready` keeps up to date) is the reason the step fails.
    bool waitFor(const Step& step, const std::function<bool(std::string& why)>& ready);
    // The same test once, at once (the expect steps).
    bool checkNow(const Step& step, const std::function<bool(std::string& why)>& ready);
    void frame();
    void frames(double seconds);
    void scanTrace();
    void checkSecrets();
    bool fail(const Step& step, const std::string& why);
    // The line with every known secret replaced by its name: reports never repeat one.
    std::string masked(std::string line) const;

    // Objects by name: the first shown one, depth-first over the overlay then the game stage.
    std::shared_ptr<platform::DisplayObject> findShown(const std::string& name) const;
    // A shown object a touch at its centre reaches now, settled (not moving); else why not.
    std::shared_ptr<platform::DisplayObject> tappable(const std::string& name, std::string& why);
    // Counts one more poll of `obj`: true once it stands still with no tween on it, above or below
    // it, or once it has been polled for long enough anyway.
    bool settled(const platform::DisplayObject& obj, std::string& why);
    bool textOf(const std::string& name, std::string& text, std::string& why) const;
    static bool textOf(const platform::DisplayObject& obj, std::string& text);
    // The shown objects below `obj` that have a name or a text, one a line, with their place.
    void dump(platform::DisplayObject& obj, int depth, bool touchable);
    std::optional<std::string> sceneProblem(const std::string& key) const;
    std::string describe(const platform::DisplayObject& obj) const;
    std::filesystem::path shotPath(const std::string& name) const;

    platform::testing::TestApp& app_;
    PlayerOptions options_;
    std::ostream& out_;
    double limit_;

    std::size_t scanned_ = 0;     // trace lines already read for the standing checks
    std::size_t traceCursor_ = 0; // where the next `wait trace` starts reading
    std::string scene_;           // the last scene the module traced as shown
    std::vector<std::string> forbidden_;
    bool forbidSecrets_ = false;
    std::vector<std::pair<std::string, std::string>> secrets_; // what, value
    std::string storedId_;                                     // storage/device-id, once it exists
    std::vector<std::string> purchaseSecrets_;                 // tokens and order ids seen
    std::optional<std::string> violation_;                     // a standing check that failed
    struct Settle {
        std::string bounds; // where the object was at the last poll
        int still = 0;      // polls in a row it has stood there
        int polls = 0;      // polls in a row it was found
    } settle_;
    Clock::time_point wallStart_;
    double gameStart_ = 0;
};

} // namespace player
