/*
 * Turns the text of a player script into a flat list of steps, or into a list of errors when
 * something does not read. A file's lines go one by one to parseLine, which splits a line into
 * words and matches the first word against the known verbs. Two verbs recurse: include starts a
 * whole file one level deeper, and repeat parses the rest of its line as a step of its own. All
 * levels append to the same steps and errors, so included steps land exactly where their include
 * stood. An error does not stop the reading, but a single one withholds the whole script.
 */
#include "Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace player {

namespace fs = std::filesystem;

namespace {

// The outermost file has depth 0 and an include is refused at depth 8, so the longest chain is
// nine files.
constexpr int kMaxIncludeDepth = 8;

// The quoted flag outlives the quotes themselves: it keeps "5" from being read as a number and
// "within" from starting a time limit.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words; "double quotes" keep spaces (\" and \\ inside them), and an unquoted
// word starting with # begins a comment.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word starts, so a#b stays one word.
        if (c == '#') break;
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    t.text.push_back(line[i++]);
                } else if (q == '"') {
                    closed = true;
                    break;
                } else {
                    t.text.push_back(q);
                }
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
            // "a"b is refused here; without this check it would quietly become two words.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                error = "a closing quote must end its word";
                return false;
            }
        } else {
            // A quote inside an unquoted word is an ordinary character: a"b c" gives the words a"b
            // and c".
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                t.text.push_back(line[i++]);
        }
        out.push_back(std::move(t));
    }
    return true;
}

// The whole word must be a number, so 12s gives nothing because reading stops at the s. from_chars
// also accepts inf and nan, which the isfinite test turns away. A quoted number is refused too,
// which lets tap "12" mean an object named 12.
std::optional<double> number(const Token& t) {
    if (t.quoted || t.text.empty()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
    if (ec != std::errc() || p != t.text.data() + t.text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The rest of the words as one text: a lone quoted word exactly, else the words joined by spaces.
std::string rest(const std::vector<Token>& t, std::size_t from) {
    if (from + 1 == t.size() && t[from].quoted) return t[from].text;
    std::string s;
    // Blanks between words shrink to one space each, so a text that needs its exact spacing has to
    // be quoted.
    for (std::size_t i = from; i < t.size(); ++i) {
        if (i > from) s += ' ';
        s += t[i].text;
    }
    return s;
}

// A word quoted again, so that a step read from inside another reads the same.
std::string quote(const std::string& text) {
    // Escapes exactly the two characters that tokenize unescapes; the two must stay in step.
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// One Parser serves a script and all its includes. It holds the reader by reference, so the reader
// must live until parsing ends.
struct Parser {
    const ScriptReader& reader;
    std::vector<std::string> errors;
    std::vector<Step> steps;
    std::set<fs::path> open; // files being read, against include cycles

    // Returns nothing, so parseLine can record an error and leave in one statement.
    void fail(const std::string& file, int line, const std::string& why) {
        errors.push_back(file + ":" + std::to_string(line) + ": " + why);
    }

    void parseFile(const std::string& text, const fs::path& file, int depth) {
        // The path is normalized so that a/../b.play and b.play count as one file. This works on
        // the text of the path alone and does not look at the disk.
        open.insert(file.lexically_normal());
        std::istringstream in(text);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            // Counted before parsing, so blank lines and comments keep their numbers and reports
            // match the file.
            ++n;
            parseLine(line, file, n, depth);
        }
        // Once read, a file may be included again later; only including it from within itself is
        // refused.
        open.erase(file.lexically_normal());
    }

    // A plain step adds one Step or one error, and a blank or comment line adds neither. The
    // repeat branch relies on this to tell whether its inner step was accepted.
    void parseLine(const std::string& line, const fs::path& file, int n, int depth) {
        const std::string where = file.string();
        std::vector<Token> t;
        std::string error;
        if (!tokenize(line, t, error)) return fail(where, n, error);
        if (t.empty()) return;
        Step s;
        s.file = where;
        s.line = n;
        s.source = line;
        while (!s.source.empty() && (s.source.back() == '\r' || s.source.back() == ' '))
            s.source.pop_back();
        s.source.erase(0, s.source.find_first_not_of(" \t"));
        // A trailing unquoted "within SECONDS" is the step's own time limit.
        if (t.size() >= 3 && !t[t.size() - 2].quoted && t[t.size() - 2].text == "within") {
            // tap okB within 0.3 becomes tap okB with a limit of 0.3. To type such words as text
            // they must be quoted, as in type box "within 5".
            auto v = number(t.back());
            if (!v || *v <= 0) return fail(where, n, "within needs a number of seconds above 0");
            s.within = v;
            // Dropped here so that the word counts checked below cover only the step itself.
            t.resize(t.size() - 2);
        }
        // This refers into t, so the first word must stay in place for the rest of the method.
        const std::string& verb = t[0].text;
        if (t[0].quoted) return fail(where, n, "a step begins with a word, not a quoted text");

        // The count includes the verb. When this or one of the next three helpers returns false,
        // the error is already recorded and the caller only has to return.
        auto want = [&](std::size_t count, const char* form) {
            if (t.size() == count) return true;
            fail(where, n, std::string("expected: ") + form);
            return false;
        };
        auto atLeast = [&](std::size_t count, const char* form) {
            if (t.size() >= count) return true;
            fail(where, n, std::string("expected: ") + form);
            return false;
        };
        auto numbersFrom = [&](std::size_t from, const char* form) {
            for (std::size_t i = from; i < t.size(); ++i) {
                auto v = number(t[i]);
                if (!v) {
                    fail(where, n, "not a number: " + t[i].text + " (expected: " + form + ")");
                    return false;
                }
                s.numbers.push_back(*v);
            }
            return true;
        };
        // Zero passes here; limit, which needs more, tests for it separately.
        auto seconds = [&](const char* form) {
            if (!want(2, form) || !numbersFrom(1, form)) return false;
            if (s.numbers[0] < 0) {
                fail(where, n, "seconds cannot be negative");
                return false;
            }
            return true;
        };
        // Moves s into the list, so it has to be the last thing done with a step.
        auto add = [&](StepKind k) {
            s.kind = k;
            steps.push_back(std::move(s));
        };

        if (verb == "repeat") {
            // "repeat N STEP": the step N times, each reported at this line.
            auto count = t.size() >= 3 ? number(t[1]) : std::nullopt;
            // A missing count or step also ends here, as count is then empty. The upper bound
            // keeps the cast to int below in range and the list from growing without limit.
            if (!count || *count < 1 || *count > 1000 || *count != std::floor(*count))
                return fail(where, n, "expected: repeat N STEP (N a whole number from 1 to 1000)");
            // Either of these could add more than one step, while the code below copies just the
            // last one.
            if (t[2].text == "repeat" || t[2].text == "include")
                return fail(where, n, "repeat takes one plain step");
            // The inner line is rebuilt from the words, after the time limit was taken off. For
            // repeat 3 tap "a b" within 2 it is tap "a b", and the 2 is put on the step
            // afterwards.
            std::string inner;
            for (std::size_t i = 2; i < t.size(); ++i) {
                if (i > 2) inner += ' ';
                inner += t[i].quoted ? quote(t[i].text) : t[i].text;
            }
            const std::size_t before = steps.size(), errorsBefore = errors.size();
            parseLine(inner, file, n, depth);
            // The inner call has already reported its error at this same line, so nothing is
            // added.
            if (errors.size() != errorsBefore || steps.size() != before + 1) return;
            // Reports then show the whole repeat line instead of the rebuilt inner one.
            steps.back().source = s.source;
            if (s.within) steps.back().within = s.within;
            // Starts at 1 because the first step is already in the list: repeat 3 adds two copies.
            for (int i = 1; i < int(*count); ++i)
                steps.push_back(steps.back());
            return;
        }
        if (verb == "include") {
            if (!want(2, "include FILE")) return;
            if (s.within) return fail(where, n, "include takes no time limit");
            if (depth >= kMaxIncludeDepth) return fail(where, n, "includes nested too deeply");
            fs::path target = fs::path(t[1].text);
            // Inside tests/main.play, include lib/login.play reads tests/lib/login.play.
            if (target.is_relative()) target = file.parent_path() / target;
            if (open.count(target.lexically_normal())) return fail(where, n, "includes itself: " + t[1].text);
            auto body = reader(target);
            if (!body) return fail(where, n, "cannot read " + target.string());
            // Passing target as the file makes its own includes relative to its folder and its
            // errors carry its name.
            parseFile(*body, target, depth + 1);
            return;
        }
        if (verb == "tap") {
            if (t.size() == 3 && number(t[1]) && number(t[2])) {
                if (numbersFrom(1, "tap X Y")) add(StepKind::Tap);
                return;
            }
            if (!want(2, "tap NAME or tap X Y")) return;
            // Two words with a number second is a coordinate pair missing its half, not an object
            // name.
            if (number(t[1])) return fail(where, n, "tap X Y needs two numbers");
            s.name = t[1].text;
            return add(StepKind::Tap);
        }
        if (verb == "drag") {
            // The word count picks the form: five words are two points, four are a name and an
            // offset.
            if (t.size() == 5) {
                if (numbersFrom(1, "drag X1 Y1 X2 Y2")) add(StepKind::Drag);
                return;
            }
            if (!want(4, "drag X1 Y1 X2 Y2 or drag NAME DX DY")) return;
            if (number(t[1])) return fail(where, n, "drag X1 Y1 X2 Y2 needs four numbers");
            s.name = t[1].text;
            if (numbersFrom(2, "drag NAME DX DY")) add(StepKind::Drag);
            return;
        }
        if (verb == "type") {
            if (!atLeast(3, "type NAME TEXT")) return;
            s.name = t[1].text;
            s.text = rest(t, 2);
            return add(StepKind::Type);
        }
        if (verb == "clear") {
            if (!want(2, "clear NAME")) return;
            s.name = t[1].text;
            return add(StepKind::Clear);
        }
        if (verb == "press") {
            if (!want(2, "press enter|escape|backspace")) return;
            s.name = t[1].text;
            if (s.name != "enter" && s.name != "escape" && s.name != "backspace")
                return fail(where, n, "press takes enter, escape or backspace");
            return add(StepKind::Press);
        }
        if (verb == "run") {
            if (seconds("run SECONDS")) add(StepKind::Run);
            return;
        }
        if (verb == "limit") {
            if (s.within) return fail(where, n, "limit takes no time limit");
            if (!seconds("limit SECONDS")) return;
            if (s.numbers[0] <= 0) return fail(where, n, "limit needs a number of seconds above 0");
            return add(StepKind::Limit);
        }
        if (verb == "dump") {
            if (s.within) return fail(where, n, "dump takes no time limit");
            if (t.size() > 2) return fail(where, n, "expected: dump or dump NAME");
            if (t.size() == 2) s.name = t[1].text;
            return add(StepKind::Dump);
        }
        if (verb == "screenshot") {
            if (!want(2, "screenshot FILE")) return;
            s.name = t[1].text;
            return add(StepKind::Screenshot);
        }
        if (verb == "wait" || verb == "expect" || verb == "forbid") {
            if (t.size() < 2) return fail(where, n, verb + " needs what to " + verb + " for");
            const std::string& what = t[1].text;
            const bool wait = verb == "wait", expect = verb == "expect";
            // Every path through this block returns, so below it the verb is either wait or
            // expect.
            if (verb == "forbid") {
                if (s.within) return fail(where, n, "forbid takes no time limit");
                if (what == "secrets") {
                    if (want(2, "forbid secrets")) add(StepKind::ForbidSecrets);
                    return;
                }
                if (what != "trace") return fail(where, n, "forbid takes trace TEXT or secrets");
                if (!atLeast(3, "forbid trace TEXT")) return;
                s.text = rest(t, 2);
                return add(StepKind::ForbidTrace);
            }
            if (expect && s.within) return fail(where, n, "expect checks at once and takes no time limit");
            // For expect, scene matches no branch and falls through to the final error; trace-not
            // does the same for wait.
            if (what == "scene" && wait) {
                if (!want(3, "wait scene KEY")) return;
                s.name = t[2].text;
                return add(StepKind::WaitScene);
            }
            if (what == "trace" || (expect && what == "trace-not")) {
                if (!atLeast(3, expect ? "expect trace[-not] TEXT" : "wait trace TEXT")) return;
                s.text = rest(t, 2);
                return add(wait              ? StepKind::WaitTrace
                           : what == "trace" ? StepKind::ExpectTrace
                                             : StepKind::ExpectNoTrace);
            }
            if (what == "shown" || what == "gone") {
                if (!want(3, expect ? "expect shown|gone NAME" : "wait shown|gone NAME")) return;
                s.name = t[2].text;
                return add(what == "shown" ? (wait ? StepKind::WaitShown : StepKind::ExpectShown)
                                           : (wait ? StepKind::WaitGone : StepKind::ExpectGone));
            }
            if (what == "opaque") {
                if (!want(3, expect ? "expect opaque NAME" : "wait opaque NAME")) return;
                s.name = t[2].text;
                return add(wait ? StepKind::WaitOpaque : StepKind::ExpectOpaque);
            }
            if (what == "text") {
                // An empty text has to be written as "" to count as the fourth word. From expect
                // text coinsT Coins: 2,000 the name is coinsT and the text is Coins: 2,000.
                if (!atLeast(4, expect ? "expect text NAME TEXT" : "wait text NAME TEXT")) return;
                s.name = t[2].text;
                s.text = rest(t, 3);
                return add(wait ? StepKind::WaitText : StepKind::ExpectText);
            }
            return fail(where, n,
                        wait ? "wait takes scene, trace, shown, gone, opaque or text"
                             : "expect takes text, shown, gone, opaque, trace or trace-not");
        }
        fail(where, n, "unknown step: " + verb);
    }
};

} // namespace

std::string Step::where() const {
    return file + ":" + std::to_string(line);
}

ParseResult parseScript(const std::string& text, const fs::path& file, const ScriptReader& reader) {
    Parser p{reader, {}, {}, {}};
    p.parseFile(text, file, 0);
    ParseResult r;
    r.errors = std::move(p.errors);
    // Set only when there are no errors, so callers can test script alone. An empty file is valid
    // and gives a script with no steps.
    if (r.errors.empty()) r.script = Script{std::move(p.steps)};
    return r;
}

ParseResult parseScriptFile(const fs::path& file) {
    ScriptReader reader = [](const fs::path& p) -> std::optional<std::string> {
        // Binary mode leaves line ends as they are; the \r of a Windows line end is treated as a
        // blank by tokenize.
        std::ifstream in(p, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    auto body = reader(file);
    // The one error without a line number, as no line was read. An unreadable include is reported
    // at its include line instead.
    if (!body) {
        ParseResult r;
        r.errors.push_back(file.string() + ": cannot read the script");
        return r;
    }
    return parseScript(*body, file, reader);
}

} // namespace player
