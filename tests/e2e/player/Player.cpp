/*
 * Plays a script's steps one after another against a running game, acting through real taps, drags
 * and SDL events and judging by the display tree and the trace. A step that waits polls a
 * condition and steps one frame between polls, and each such frame also reads the new trace lines.
 * That reading keeps the current scene up to date and notes the first breach of a standing check,
 * which then fails whichever step is running. Names are looked up afresh at each poll, so objects
 * may be replaced while a step waits. The first failure ends the run with a report.
 */
#include "Player.h"

#include "com/core/PlayerDataBase.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Settings.h"
#include "platform/app/Trace.h"
#include "platform/display/Button.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/services/Services.h"
#include "platform/services/SocialLogin.h"
#include "platform/testing/TestApp.h"
#include "platform/ui/TextInput.h"

#include <SDL.h>

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <thread>

namespace player {

namespace fs = std::filesystem;
using platform::DisplayObject;
using platform::Point;

namespace {

// A trace line made of this prefix, a scene key and the suffix below is how scanTrace learns which
// scene is shown.
constexpr const char* SCENE_PREFIX = "cutoverGame: ";
constexpr const char* SCENE_SUFFIX = " shown";
// The main module's scene layer and its loading screen, which covers a scene while it loads.
constexpr const char* SCENE_LAYER = "contentScene";
constexpr const char* LOADING_SCREEN = "loadingModuleProgress";
// A tap (and a wait for an object shown) waits for its object to hold still this many polls with no
// tween running on it, above or below it (an opening popup grows and fades in), but not for longer
// than the second count (a button may pulse for as long as it is shown).
constexpr int SETTLED_POLLS = 2;
constexpr int RESTLESS_POLLS = 30;
constexpr std::size_t MIN_SECRET = 8; // shorter values would match ordinary text

// Two decimals of any number, not just times: settled() compares positions in this form, so
// movement too small to change the second decimal counts as standing still.
std::string seconds(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", s);
    return b;
}

// The class name without its namespaces, so platform::TextInput gives TextInput. The demangled
// buffer is malloc'd and belongs to the caller, hence the free; the raw name stands in if
// demangling fails.
std::string typeName(const DisplayObject& o) {
    const char* raw = typeid(o).name();
    int status = 0;
    char* d = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : raw;
    std::free(d);
    if (auto p = s.rfind("::"); p != std::string::npos) s = s.substr(p + 2);
    return s;
}

// runStep traces the source of every step, which holds the very text a trace step looks for.
// Without this filter such a step would find itself.
bool own(const std::string& line) {
    return line.starts_with(Player::OWN_PREFIX);
}

// Counts down `skip` over the shown objects of that name, depth-first; the one it reaches 0 at.
std::shared_ptr<DisplayObject> findShownIn(DisplayObject& o, const std::string& name, int& skip,
                                           float alpha) {
    // A hidden, disposed or fully transparent object ends the search for its whole branch. Alpha
    // is multiplied on the way down, so a child of a parent at alpha 0 is not shown whatever its
    // own alpha is.
    if (!o.visible() || o.isDisposed()) return nullptr;
    alpha *= o.alpha();
    if (alpha <= 0) return nullptr;
    // The decrement happens only on a name match, and a match that is skipped still has its
    // children searched, so nested objects of the same name count one by one.
    if (o.name() == name && skip-- == 0) return o.self();
    if (auto* s = dynamic_cast<platform::Sprite*>(&o))
        for (const auto& c : s->children())
            if (auto f = findShownIn(*c, name, skip, alpha)) return f;
    return nullptr;
}

// "NAME[N]": the Nth (from 1) of the shown objects of that name; a plain name is the first.
std::pair<std::string, int> nameAndIndex(const std::string& name) {
    // For example "seat[3]" gives {"seat", 2}: two matches to skip before the one wanted. An empty
    // name has no bracket and returns before back() is called on it.
    const auto open = name.rfind('[');
    if (open == std::string::npos || open == 0 || name.back() != ']') return {name, 0};
    int n = 0;
    const std::string digits = name.substr(open + 1, name.size() - open - 2);
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Anything but a whole number from 1 up between the brackets, such as "[x]", "[]" or "[0]",
    // leaves the full text as a plain object name.
    if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size() || n < 1) return {name, 0};
    return {name.substr(0, open), n - 1};
}

// Tweens running on the object or anything below it (an opening popup scales its panel).
bool animated(const DisplayObject& o) {
    // Hidden children are left out below, so a tween running on something out of sight does not
    // hold up a tap.
    if (platform::Juggler::main().containsTweens(&o)) return true;
    if (auto* s = dynamic_cast<const platform::Sprite*>(&o))
        for (const auto& c : s->children())
            if (c->visible() && animated(*c)) return true;
    return false;
}

// Starts at the parent, because animated() already covers the object itself; settled() needs both
// to be false.
bool animatedAbove(const DisplayObject& o) {
    for (const DisplayObject* p = o.parent(); p; p = p->parent())
        if (platform::Juggler::main().containsTweens(p)) return true;
    return false;
}

// A touch usually lands on the deepest object, such as a label inside a button, so the target
// counts as hit when it is the hit object or one of its ancestors.
bool within(const DisplayObject& hit, const DisplayObject& target) {
    for (const DisplayObject* p = &hit; p; p = p->parent())
        if (p == &target) return true;
    return false;
}

// UTF-8 in pieces that fit SDL's text event, cut between characters.
std::vector<std::string> textEvents(const std::string& text) {
    std::vector<std::string> out;
    std::string piece;
    for (std::size_t i = 0; i < text.size();) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so n grows to the length of the
        // whole character starting at i.
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        // One byte of the event's buffer is kept for the terminating zero. With a 32-byte buffer,
        // fifteen two-byte characters make 30 bytes; a sixteenth would make 32, over the 31
        // allowed, so it starts the next piece.
        if (piece.size() + n > sizeof(SDL_TextInputEvent::text) - 1) out.push_back(std::exchange(piece, {}));
        piece.append(text, i, n);
        i += n;
    }
    if (!piece.empty()) out.push_back(piece);
    return out;
}

// Counts every byte that does not continue a character, so a two-byte "é" counts once. Clear uses
// this to send one backspace per character rather than per byte.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Only queues the key press, since SDL copies the event; callers step a frame afterwards so that
// the game handles it.
void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

} // namespace

// The limit is read from options_, not from the moved-from parameter, which works because options_
// is declared before limit_ in the class. The app and the stream are held by reference and must
// outlive the player.
Player::Player(platform::testing::TestApp& app, PlayerOptions options, std::ostream& out)
    : app_(app), options_(std::move(options)), out_(out), limit_(options_.stepLimit) {}

Player::~Player() = default;

bool Player::run(const Script& script) {
    wallStart_ = Clock::now();
    gameStart_ = app_.clock().seconds();
    scanTrace(); // the launcher traces as soon as it is on the stage
    for (const Step& step : script.steps)
        if (!runStep(step)) return false;
    // The last look at the standing checks before the run is called passed; the breach is reported
    // against the last step, or an empty one if the script has none.
    if (violation_) return fail(script.steps.empty() ? Step{} : script.steps.back(), *violation_);
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart_).count();
    out_ << "passed: " << script.steps.size() << " steps in " << seconds(wall) << " s (game time "
         << seconds(app_.clock().seconds() - gameStart_) << " s)" << std::endl;
    return true;
}

bool Player::runStep(const Step& step) {
    // Marks in the trace where each step began, so that a failure's trace tail shows which game
    // lines followed which step.
    platform::trace(std::string(OWN_PREFIX) + step.where() + ": " + step.source);
    const auto wall0 = Clock::now();
    const double game0 = app_.clock().seconds();
    bool ok = true;
    std::string note;
    auto find = [&](const std::string& name, std::string& why) {
        auto o = findShown(name);
        if (!o) why = "no shown object is named " + name;
        return o;
    };

    switch (step.kind) {
    case StepKind::Tap:
    case StepKind::Drag: {
        Point from{}, to{};
        if (step.byName()) {
            std::shared_ptr<DisplayObject> target;
            ok = waitFor(step,
                         [&](std::string& why) { return (target = tappable(step.name, why)) != nullptr; });
            if (!ok) break;
            from = app_.centreOf(*target);
            // With a name, the two numbers are an offset from the object's centre; without one,
            // the four numbers are the start and end points themselves.
            if (step.kind == StepKind::Drag)
                to = {from.x + float(step.numbers[0]), from.y + float(step.numbers[1])};
        } else {
            from = {float(step.numbers[0]), float(step.numbers[1])};
            if (step.kind == StepKind::Drag) to = {float(step.numbers[2]), float(step.numbers[3])};
        }
        if (step.kind == StepKind::Tap)
            app_.tap(from.x, from.y);
        else
            app_.drag(from, to, 0.3);
        // Lets the game react and its trace be read before the step is reported, so a forbidden
        // line traced in this frame fails this step and not the next.
        frame();
        break;
    }
    case StepKind::Type:
    case StepKind::Clear: {
        std::shared_ptr<platform::TextInput> input;
        // The object must be reachable by a touch as for a tap, because focus is gained by tapping
        // it. One of another type keeps the wait going with that as its reason, until the limit.
        ok = waitFor(step, [&](std::string& why) {
            auto o = tappable(step.name, why);
            if (!o) return false;
            input = std::dynamic_pointer_cast<platform::TextInput>(o);
            if (!input) why = step.name + " is a " + typeName(*o) + ", not a text input";
            return input != nullptr;
        });
        if (!ok) break;
        // An input that already has the focus is not tapped again.
        if (!input->hasFocus()) {
            Point c = app_.centreOf(*input);
            app_.tap(c.x, c.y);
            frame();
        }
        // Focus may come some frames after the tap, and text sent before then would not go to this
        // input, so nothing is typed until it is confirmed.
        ok = waitFor(step, [&](std::string& why) {
            why = step.name + " does not take the focus";
            return input->hasFocus();
        });
        if (!ok) break;
        if (step.kind == StepKind::Type) {
            for (const auto& piece : textEvents(step.text)) {
                SDL_Event e{};
                e.type = SDL_TEXTINPUT;
                // The event was zeroed and textEvents leaves room for one more byte, so the copied
                // text stays zero-terminated.
                std::memcpy(e.text.text, piece.data(), piece.size());
                SDL_PushEvent(&e);
            }
        } else {
            for (std::size_t i = characters(input->text()); i > 0; --i)
                pushKey(SDLK_BACKSPACE);
        }
        // The queued events are handled in this frame; only afterwards does the input's text show
        // what was typed or deleted.
        frame();
        if (step.kind == StepKind::Clear && !input->text().empty())
            ok = fail(step, step.name + " still holds \"" + input->text() + "\"");
        else
            note = "\"" + input->text() + "\"";
        break;
    }
    case StepKind::Press: {
        // Checked at once, with no waiting: a key press names no object, so it needs an input
        // focused by an earlier step.
        if (!platform::TextInput::focused()) {
            ok = fail(step, "no text input has the focus");
            break;
        }
        pushKey(step.name == "enter" ? SDLK_RETURN : step.name == "escape" ? SDLK_ESCAPE : SDLK_BACKSPACE);
        frame();
        break;
    }
    case StepKind::WaitScene:
        ok = waitFor(step, [&](std::string& why) {
            auto problem = sceneProblem(step.name);
            if (problem) why = *problem;
            return !problem;
        });
        break;
    case StepKind::WaitTrace:
        ok = waitFor(step, [&](std::string& why) {
            const auto& lines = platform::Trace::captured();
            // Starts at the cursor, so lines traced before this step began also count if no
            // earlier wait has passed them.
            for (std::size_t i = traceCursor_; i < lines.size(); ++i)
                if (!own(lines[i]) && lines[i].find(step.text) != std::string::npos) {
                    // Moves past the match, so waiting twice for the same text needs two lines: a
                    // match at index 12 makes the next wait start at 13. A poll that finds nothing
                    // leaves the cursor where it was.
                    traceCursor_ = i + 1;
                    note = lines[i];
                    return true;
                }
            why = "no trace line holds \"" + step.text + "\"";
            return false;
        });
        break;
    case StepKind::WaitShown:
        // Polls counted for another object must not count towards this one; for the same reason
        // the count restarts whenever the object is missing.
        settle_ = {};
        ok = waitFor(step, [&](std::string& why) {
            auto o = find(step.name, why);
            if (!o) settle_ = {};
            return o && settled(*o, why);
        });
        settle_ = {};
        break;
    case StepKind::ExpectShown:
        ok = checkNow(step, [&](std::string& why) { return find(step.name, why) != nullptr; });
        break;
    case StepKind::WaitOpaque:
    case StepKind::ExpectOpaque: {
        // At full opacity, its own and every parent's (a table's buttons are dimmed, not disabled,
        // while it is not the player's turn).
        auto ready = [&](std::string& why) {
            auto o = find(step.name, why);
            if (!o) return false;
            float alpha = 1;
            for (const DisplayObject* p = o.get(); p; p = p->parent())
                alpha *= p->alpha();
            // Slightly under 1, so that rounding in the product of several alphas, or the very end
            // of a fade, does not keep the step from passing.
            if (alpha >= 0.999f) return true;
            why = describe(*o) + " is shown at alpha " + seconds(alpha);
            return false;
        };
        ok = step.kind == StepKind::WaitOpaque ? waitFor(step, ready) : checkNow(step, ready);
        break;
    }
    case StepKind::WaitGone:
    case StepKind::ExpectGone: {
        auto ready = [&](std::string& why) {
            // Gone means not shown: an object that is hidden, or faded to alpha 0 by itself or a
            // parent, passes as well as one that was removed. With an index, "NAME[2]" is gone
            // once fewer than two are shown.
            auto o = findShown(step.name);
            if (o) why = describe(*o) + " is still shown";
            return !o;
        };
        ok = step.kind == StepKind::WaitGone ? waitFor(step, ready) : checkNow(step, ready);
        break;
    }
    case StepKind::WaitText:
    case StepKind::ExpectText: {
        auto ready = [&](std::string& why) {
            std::string text;
            if (!textOf(step.name, text, why)) return false;
            if (text == step.text) return true;
            why = step.name + " shows \"" + text + "\", not \"" + step.text + "\"";
            return false;
        };
        ok = step.kind == StepKind::WaitText ? waitFor(step, ready) : checkNow(step, ready);
        break;
    }
    case StepKind::ExpectTrace:
    case StepKind::ExpectNoTrace: {
        // Searches the whole trace from its first line and neither reads nor moves the wait
        // cursor, so these steps can stand anywhere among the trace waits.
        const std::string* found = nullptr;
        for (const auto& line : platform::Trace::captured())
            if (!own(line) && line.find(step.text) != std::string::npos) {
                found = &line;
                break;
            }
        if (step.kind == StepKind::ExpectTrace && !found)
            ok = fail(step, "no trace line holds \"" + step.text + "\"");
        else if (step.kind == StepKind::ExpectNoTrace && found)
            ok = fail(step, "the trace holds: " + *found);
        break;
    }
    case StepKind::Run:
        frames(step.numbers[0]);
        break;
    case StepKind::Screenshot: {
        const fs::path path = shotPath(step.name);
        std::error_code ec;
        // An error here is not reported by itself; if the folder is missing, the screenshot cannot
        // be written and the step fails on that.
        fs::create_directories(path.parent_path(), ec);
        if (app_.screenshot(path.string()).empty())
            ok = fail(step, "cannot write " + path.string());
        else
            note = path.string();
        break;
    }
    case StepKind::ForbidTrace:
        forbidden_.push_back(step.text);
        scanned_ = 0; // the whole run so far, then every new line
        scanTrace();
        break;
    case StepKind::ForbidSecrets:
        // From here on each scan also gathers the secret values. The first one found makes the
        // trace be read from its start, so lines from before this step are checked too.
        forbidSecrets_ = true;
        scanTrace();
        break;
    case StepKind::Limit:
        limit_ = step.numbers[0];
        break;
    case StepKind::Dump: {
        if (step.byName()) {
            auto o = findShown(step.name);
            if (!o) {
                ok = fail(step, "no shown object is named " + step.name);
                break;
            }
            dump(*o, 0, true);
        } else {
            out_ << "overlay (device pixels shown in design units):\n";
            dump(app_.overlay(), 1, true);
            out_ << "game stage:\n";
            dump(app_.stage(), 1, true);
        }
        break;
    }
    }
    // Catches a breach noticed during a step that does not poll, such as Run or ForbidTrace. Only
    // asked while the step is still good, so that a failure is reported once.
    if (ok && violation_) ok = fail(step, *violation_);
    if (!ok) return false;
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    const double game = app_.clock().seconds() - game0;
    out_ << "ok   " << step.where() << "  " << step.source;
    if (game > 0 || wall > 0.05) out_ << "  (" << seconds(game) << " s, wall " << seconds(wall) << " s)";
    if (!note.empty()) out_ << "\n       " << note;
    out_ << std::endl;
    return true;
}

bool Player::waitFor(const Step& step, const std::function<bool(std::string& why)>& ready) {
    // A limit given on the step itself wins over the one in force, which a Limit step changes for
    // all steps after it.
    const double limit = step.within.value_or(limit_);
    const auto wall0 = Clock::now();
    const double game0 = app_.clock().seconds();
    std::string why = "not reached";
    for (;;) {
        // Comes before the condition, so a breach fails the step even when what it waits for has
        // just come true.
        if (violation_) return fail(step, *violation_);
        if (ready(why)) return true;
        // Comes after the condition, so a step whose goal is reached in the same frame as the game
        // quits still passes.
        if (app_.app().quitting()) return fail(step, "the game quit: " + why);
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        // Both clocks must pass the limit. With 15 s, a game that gets through 15 s of its own
        // time in 2 s of real time goes on being polled until 15 real seconds are over.
        if (app_.clock().seconds() - game0 >= limit && wall >= limit)
            return fail(step, why + " (gave up after " + seconds(limit) + " s)");
        frame();
    }
}

bool Player::checkNow(const Step& step, const std::function<bool(std::string& why)>& ready) {
    std::string why;
    return ready(why) || fail(step, why);
}

void Player::frame() {
    app_.frame();
    // Every frame is scanned, so scene_ and violation_ are up to date when the next poll reads
    // them.
    scanTrace();
    if (!options_.realtime) return;
    // Measured from the start of the run and not per frame, so slow frames are made up for: after
    // one, the next frames go without sleep until game time is ahead again.
    const double ahead = (app_.clock().seconds() - gameStart_) -
                         std::chrono::duration<double>(Clock::now() - wallStart_).count();
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
}

void Player::frames(double seconds) {
    // Rounded to whole frames and at least one: 0.5 s at 1/60 s a frame is 30 frames, and 0 s
    // still steps one. A breach ends the loop early and runStep reports it.
    const int n = std::max(1, int(std::lround(seconds / platform::testing::TestApp::kFrame)));
    for (int i = 0; i < n && !violation_; ++i)
        frame();
}

void Player::scanTrace() {
    const auto& lines = platform::Trace::captured();
    // Must come before the loop, since a changed set of secrets sets scanned_ back to 0 for the
    // loop to start from.
    if (forbidSecrets_) checkSecrets();
    for (; scanned_ < lines.size(); ++scanned_) {
        const std::string& line = lines[scanned_];
        if (own(line)) continue;
        // "cutoverGame: lobby shown" is 13 + 5 + 6 characters and gives "lobby". The length test
        // matters because prefix and suffix can share a space: "cutoverGame: shown" passes both
        // other tests, but its 18 characters are fewer than 19 and the length taken below would
        // wrap around.
        if (line.starts_with(SCENE_PREFIX) && line.ends_with(SCENE_SUFFIX) &&
            line.size() > std::strlen(SCENE_PREFIX) + std::strlen(SCENE_SUFFIX)) {
            scene_ = line.substr(std::strlen(SCENE_PREFIX),
                                 line.size() - std::strlen(SCENE_PREFIX) - std::strlen(SCENE_SUFFIX));
        }
        // The first breach is kept. Later lines are still walked, so that scene_ goes on following
        // the game and ends at the last scene even after a rescan from the start.
        if (violation_) continue;
        for (const auto& f : forbidden_)
            if (line.find(f) != std::string::npos) {
                violation_ = "a forbidden trace line: " + line;
                break;
            }
        for (const auto& [what, value] : secrets_)
            if (!violation_ && line.find(value) != std::string::npos)
                violation_ = "the trace holds " + what + ": " + masked(line);
    }
}

// What must never be traced, as far as this process can know it. A value that changes (a login
// gives a token) makes the whole trace be read again.
void Player::checkSecrets() {
    // Built anew at each scan in a fixed order, so that a plain comparison with the previous list
    // shows whether a value came, went or changed.
    std::vector<std::pair<std::string, std::string>> now;
    auto add = [&](const char* what, std::string value) {
        // A stored value may end in a line break or space that would not be there when it is
        // traced in the middle of a line, so the search would miss it.
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        if (value.size() >= MIN_SECRET) now.emplace_back(what, std::move(value));
    };
    const auto& settings = platform::Settings::current();
    add("the request signing key", settings.requestSigningKey);
    add("the analytics key", settings.analyticsKey);
    const auto& record = com::core::PlayerDataBase::instance();
    add("the device id", record.onlyID);
    add("the login token", record.token);
    add("the social login token", platform::Services::socialLogin().accessToken());
    // The file is opened at each scan only until it yields a non-empty first line; after that the
    // stored value is used.
    if (storedId_.empty() && !options_.storage.empty()) {
        // Made once by the launcher and kept: read until it is there.
        std::ifstream in(options_.storage / "device-id");
        if (in) std::getline(in, storedId_);
    }
    add("the stored device id", storedId_);
    // A purchase's record stays secret after the store has forgotten it (consumed).
    if (auto store = platform::Services::desktopStoreBilling())
        for (const auto& product : store->products())
            if (auto r = store->ownedRecord(product.productId))
                for (const std::string* v : {&r->purchaseToken, &r->orderId})
                    if (std::find(purchaseSecrets_.begin(), purchaseSecrets_.end(), *v) ==
                        purchaseSecrets_.end())
                        purchaseSecrets_.push_back(*v);
    for (const auto& v : purchaseSecrets_)
        add("a purchase record", v);
    // Lines already read may hold a value that has only now become known, such as a token traced
    // before it was recorded, hence the restart from the first line.
    if (now != secrets_) {
        secrets_ = std::move(now);
        scanned_ = 0;
    }
}

// Returns false in every case, so callers can return it or assign it to their result directly.
bool Player::fail(const Step& step, const std::string& why) {
    out_ << "\nFAILED " << (step.line ? step.where() : std::string("at the end")) << ": " << step.source
         << "\n"
         << "  " << why << "\n";
    const auto& lines = platform::Trace::captured();
    // With 100 lines and a tail of 40 it starts at 60. The comparison keeps the unsigned
    // subtraction from wrapping when the trace is shorter than the tail.
    const std::size_t from = lines.size() > options_.traceTail ? lines.size() - options_.traceTail : 0;
    out_ << "  trace tail (" << (lines.size() - from) << " of " << lines.size() << " lines):\n";
    for (std::size_t i = from; i < lines.size(); ++i)
        out_ << "  | " << masked(lines[i]) << "\n";
    const fs::path shot = shotPath(options_.runName + "-failed-line" + std::to_string(step.line) + ".png");
    std::error_code ec;
    fs::create_directories(shot.parent_path(), ec);
    const std::string written = app_.screenshot(shot.string());
    out_ << "  screenshot: " << (written.empty() ? "(none could be written)" : written) << std::endl;
    return false;
}

void Player::dump(DisplayObject& o, int depth, bool touchable) {
    if (!o.visible() || o.alpha() <= 0 || o.isDisposed()) return;
    // Passed down the tree, because an untouchable parent makes everything below it unreachable,
    // just as tappable() checks every parent.
    touchable = touchable && o.touchable();
    std::string text;
    const bool hasText = textOf(o, text);
    if (!o.name().empty() || hasText) {
        const platform::Rect b = o.getBounds(nullptr);
        const bool overlay = o.stage() == &app_.overlay();
        // The overlay is laid out in device pixels and the stage in design units, so overlay
        // bounds are divided by the scale: at a scale of 2, x = 200 is printed as 100.
        const float kx = overlay ? app_.app().scaleX() : 1, ky = overlay ? app_.app().scaleY() : 1;
        out_ << std::string(std::size_t(depth) * 2, ' ') << (o.name().empty() ? "-" : o.name()) << " <"
             << typeName(o) << "> " << std::lround(b.x / kx) << "," << std::lround(b.y / ky) << " "
             << std::lround(b.width / kx) << "x" << std::lround(b.height / ky);
        if (!touchable) out_ << " untouchable";
        if (auto* button = dynamic_cast<platform::Button*>(&o); button && !button->enabled())
            out_ << " disabled";
        if (hasText) out_ << " \"" << text << "\"";
        out_ << "\n";
        // Only a printed object indents what lies below it; containers with neither name nor text
        // are passed through without leaving a gap.
        ++depth;
    }
    if (auto* sprite = dynamic_cast<platform::Sprite*>(&o))
        for (const auto& c : sprite->children())
            dump(*c, depth, touchable);
}

std::string Player::masked(std::string line) const {
    // Ends because checkSecrets keeps no value shorter than MIN_SECRET: an empty one would be
    // found again at position 0 forever.
    for (const auto& [what, value] : secrets_)
        for (std::size_t p; (p = line.find(value)) != std::string::npos;)
            line.replace(p, value.size(), "<" + what + ">");
    return line;
}

std::shared_ptr<DisplayObject> Player::findShown(const std::string& name) const {
    // The count left over from the overlay carries on into the stage, so with one match in the
    // overlay, "NAME[2]" is the first match on the stage.
    auto [base, skip] = nameAndIndex(name);
    if (auto f = findShownIn(app_.overlay(), base, skip, 1)) return f;
    return findShownIn(app_.stage(), base, skip, 1);
}

bool Player::settled(const DisplayObject& o, std::string& why) {
    const platform::Rect b = o.getBounds(nullptr);
    const std::string bounds =
        seconds(b.x) + "," + seconds(b.y) + "," + seconds(b.width) + "," + seconds(b.height);
    // The first poll always gives 1, so an object needs a second poll at the same bounds, and thus
    // at least one frame in between, before it counts as settled.
    settle_.still = bounds == settle_.bounds ? settle_.still + 1 : 1;
    settle_.bounds = bounds;
    ++settle_.polls;
    if (settle_.still >= SETTLED_POLLS && !animated(o) && !animatedAbove(o)) return true;
    // The way out for an object that never rests: at 1/60 s a frame, 30 polls take about half a
    // second of game time.
    if (settle_.polls >= RESTLESS_POLLS) return true;
    why = describe(o) + " is still moving";
    return false;
}

std::shared_ptr<DisplayObject> Player::tappable(const std::string& name, std::string& why) {
    // Any reason other than movement also restarts the settling count, so only polls in a row at
    // which the object could have been touched add up.
    auto reset = [&](std::string reason) {
        why = std::move(reason);
        settle_ = {};
        return nullptr;
    };
    auto o = findShown(name);
    if (!o) return reset("no shown object is named " + name);
    for (const DisplayObject* p = o.get(); p; p = p->parent())
        if (!p->touchable()) return reset(describe(*o) + " is not touchable");
    if (auto* b = dynamic_cast<platform::Button*>(o.get()); b && !b->enabled())
        return reset(describe(*o) + " is disabled");
    const Point c = app_.centreOf(*o);
    if (c.x < 0 || c.y < 0 || c.x >= platform::Application::kDesignWidth ||
        c.y >= platform::Application::kDesignHeight)
        return reset(describe(*o) + "'s centre (" + seconds(c.x) + ", " + seconds(c.y) +
                     ") is off the screen");
    // The centre is in design units, but the overlay is tested in device pixels, so the point is
    // scaled for that test only.
    const Point device{c.x * app_.app().scaleX(), c.y * app_.app().scaleY()};
    std::shared_ptr<DisplayObject> hit = app_.overlay().hitTest(device);
    // The overlay lies over the game and is asked first. A hit on the overlay itself means that
    // none of its objects is there, so the touch falls through to the stage.
    if (!hit || hit.get() == &app_.overlay()) hit = app_.stage().hitTest(c);
    if (!hit || !within(*hit, *o))
        return reset(describe(*o) + " is covered at (" + seconds(c.x) + ", " + seconds(c.y) + ") by " +
                     (hit ? describe(*hit) : std::string("nothing touchable")));
    // Asked last, and without a reset, so that the count can grow from poll to poll.
    if (!settled(*o, why)) return nullptr;
    settle_ = {};
    return o;
}

bool Player::textOf(const DisplayObject& o, std::string& text) {
    if (auto* f = dynamic_cast<const platform::TextField*>(&o)) {
        text = f->text();
        return true;
    }
    if (auto* i = dynamic_cast<const platform::TextInput*>(&o)) {
        text = i->text();
        return true;
    }
    return false;
}

bool Player::textOf(const std::string& name, std::string& text, std::string& why) const {
    auto o = findShown(name);
    if (!o) {
        why = "no shown object is named " + name;
        return false;
    }
    if (textOf(*o, text)) return true;
    why = describe(*o) + " is a " + typeName(*o) + ", which shows no text";
    return false;
}

// Gives the reason the scene is not ready, or nothing once it is. The trace line alone is not
// enough: the layer must also hold something and the loading screen must be gone.
std::optional<std::string> Player::sceneProblem(const std::string& key) const {
    if (scene_.empty()) return "no scene has been shown yet";
    if (scene_ != key) return "the scene shown is " + scene_;
    auto layer = std::dynamic_pointer_cast<platform::Sprite>(findShown(SCENE_LAYER));
    if (!layer || layer->numChildren() == 0) return "the scene layer holds no scene";
    if (findShown(LOADING_SCREEN)) return "the loading screen still covers " + key;
    return std::nullopt;
}

// Collects names from the object upwards, leaving out the root, and joins them from the outside
// in. Objects without a name appear as their type in angle brackets.
std::string Player::describe(const DisplayObject& obj) const {
    std::vector<std::string> path;
    for (const DisplayObject* p = &obj; p && p->parent(); p = p->parent())
        path.push_back(p->name().empty() ? "<" + typeName(*p) + ">" : p->name());
    std::string s;
    // Keeps the five nearest the object, as those tell it apart best; a path of seven starts with
    // ".../" in place of the outer two.
    const std::size_t keep = std::min<std::size_t>(path.size(), 5);
    if (path.size() > keep) s = ".../";
    for (std::size_t i = keep; i-- > 0;)
        s += path[i] + (i ? "/" : "");
    // Only the root itself leaves the path empty, and it is then given by its type.
    return s.empty() ? "<" + typeName(obj) + ">" : s;
}

fs::path Player::shotPath(const std::string& name) const {
    fs::path p(name);
    return p.is_absolute() ? p : options_.shots / p;
}

} // namespace player
