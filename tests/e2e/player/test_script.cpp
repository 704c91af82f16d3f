// The player's script language: what each line reads as, and the lines it refuses with their
// place, before anything runs.

#include "Script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace player;

namespace {

// Parses `text` as if it were a file named main.play, with `files` standing in for the disk. The
// reader captures its own copy of the map and answers nullopt for a path that is not in it, which
// is how a test presents an unreadable include. With the default empty map, no include can be
// read.
ParseResult parse(const std::string& text, std::map<std::string, std::string> files = {}) {
    return parseScript(text, "main.play",
                       [files](const std::filesystem::path& p) -> std::optional<std::string> {
                           // The path is normalised before the lookup, so a/../b.play finds the
                           // key b.play. The keys themselves must therefore be written in normal
                           // form.
                           auto it = files.find(p.lexically_normal().string());
                           if (it == files.end()) return std::nullopt;
                           return it->second;
                       });
}

// Parses one line that should give exactly one step. A refused line is recorded as a failure here
// without stopping the test, and a default Step is returned rather than indexing a step that does
// not exist.
Step only(const std::string& line) {
    auto r = parse(line);
    EXPECT_TRUE(r.script) << line << ": " << (r.errors.empty() ? "" : r.errors[0]);
    if (!r.script || r.script->steps.size() != 1) return {};
    return r.script->steps[0];
}

} // namespace

TEST(PlayerScript, EachStepReadsAsWritten) {
    struct Case {
        const char* line;
        StepKind kind;
        const char* name;
        const char* text;
        // In the order written: x and y for a tap, both points for a four-number drag, or just the
        // offset when the drag names its target.
        std::vector<double> numbers;
    };
    // Fields a step does not use are expected to be empty. Unquoted words and quoted ones can give
    // the same kind of text, but only quotes keep leading, trailing and doubled spaces, and \"
    // inside them stands for a plain quote. A # outside quotes starts a comment, as the last row
    // shows.
    const Case cases[] = {
        {"tap guestB", StepKind::Tap, "guestB", "", {}},
        {"tap 720 450.5", StepKind::Tap, "", "", {720, 450.5}},
        {"drag 100 200 300 400", StepKind::Drag, "", "", {100, 200, 300, 400}},
        {"drag roomList -400 0", StepKind::Drag, "roomList", "", {-400, 0}},
        {"type nickInput Ravi Kumar", StepKind::Type, "nickInput", "Ravi Kumar", {}},
        {"type nickInput \"  two  spaces \\\"quoted\\\" \"",
         StepKind::Type,
         "nickInput",
         "  two  spaces \"quoted\" ",
         {}},
        {"clear nickInput", StepKind::Clear, "nickInput", "", {}},
        {"press enter", StepKind::Press, "enter", "", {}},
        {"wait scene Dravik_login", StepKind::WaitScene, "Dravik_login", "", {}},
        {"wait trace cutoverGame: Dravik_hall shown",
         StepKind::WaitTrace,
         "",
         "cutoverGame: Dravik_hall shown",
         {}},
        {"wait shown updateScene", StepKind::WaitShown, "updateScene", "", {}},
        {"wait gone busyScene", StepKind::WaitGone, "busyScene", "", {}},
        {"wait opaque chaalB", StepKind::WaitOpaque, "chaalB", "", {}},
        {"expect opaque pkB", StepKind::ExpectOpaque, "pkB", "", {}},
        {"wait text coinsT 2,000", StepKind::WaitText, "coinsT", "2,000", {}},
        {"run 1.5", StepKind::Run, "", "", {1.5}},
        {"screenshot first/lobby.png", StepKind::Screenshot, "first/lobby.png", "", {}},
        {"expect text nickName \"Guest 12\"", StepKind::ExpectText, "nickName", "Guest 12", {}},
        {"expect shown headIconI", StepKind::ExpectShown, "headIconI", "", {}},
        {"expect gone launcherAlert", StepKind::ExpectGone, "launcherAlert", "", {}},
        {"expect trace module loaded from storage",
         StepKind::ExpectTrace,
         "",
         "module loaded from storage",
         {}},
        {"expect trace-not launcher download", StepKind::ExpectNoTrace, "", "launcher download", {}},
        {"forbid trace \"missing texture\"", StepKind::ForbidTrace, "", "missing texture", {}},
        {"forbid secrets", StepKind::ForbidSecrets, "", "", {}},
        {"limit 30", StepKind::Limit, "", "", {30}},
        {"  tap okB   # the alert's button", StepKind::Tap, "okB", "", {}},
    };
    for (const auto& c : cases) {
        Step s = only(c.line);
        EXPECT_EQ(s.kind, c.kind) << c.line;
        EXPECT_EQ(s.name, c.name) << c.line;
        EXPECT_EQ(s.text, c.text) << c.line;
        EXPECT_EQ(s.numbers, c.numbers) << c.line;
        // No row sets a limit, so the optional must stay empty rather than hold a default.
        EXPECT_FALSE(s.within) << c.line;
    }
}

TEST(PlayerScript, WithinSetsOneStepsLimitAndQuotesKeepTheWord) {
    Step s = only("wait scene Dravik_hall within 60");
    EXPECT_EQ(s.name, "Dravik_hall");
    // Stops the test here if the limit is absent, since the next line dereferences the optional.
    ASSERT_TRUE(s.within);
    EXPECT_EQ(*s.within, 60);
    // Quoted, "within" is part of the text.
    s = only("wait trace retry \"within\" 5");
    // The quotes go and the words are joined by single spaces. The 5 stays text too, because no
    // unquoted "within" precedes it.
    EXPECT_EQ(s.text, "retry within 5");
    EXPECT_FALSE(s.within);
    s = only("wait trace \"a # is text inside quotes\" within 2");
    EXPECT_EQ(s.text, "a # is text inside quotes");
    // A missing limit would read as 0 and fail the comparison. Zero cannot be mistaken for a real
    // limit, as "within 0" is refused.
    EXPECT_EQ(s.within.value_or(0), 2);
}

TEST(PlayerScript, EveryBadLineIsReportedWithItsPlaceAndNothingRuns) {
    const char* bad[] = {
        "hop guestB",                // unknown step
        "tap",                       // no target
        "tap a b c",                 // too many words
        "drag 1 2 3",                // neither form
        "drag list x 0",             // offset not a number
        "type nickInput",            // no text
        "press space",               // not a key the inputs know
        "wait",                      // nothing to wait for
        "wait scene",                // no key
        "wait colour red",           // unknown wait
        "expect scene Dravik_hall",  // scenes are waited for
        "expect shown okB within 5", // expect checks at once
        "run soon",                  // not seconds
        "run -1",                    // negative
        "limit 0",                   // a limit above 0
        "wait shown okB within 0",   // the same for within
        "screenshot",                // no file
        "forbid trace",              // no text
        "forbid luck",               // unknown forbid
        "tap \"okB",                 // open quote
        "tap \"ok\"B",               // quote inside a word
        "include",                   // no file
    };
    std::string text;
    for (const char* line : bad)
        text += std::string(line) + "\n";
    // A good line after the bad ones: it adds no error, and it does not make the parse yield a
    // script.
    text += "tap fine\n";
    auto r = parse(text);
    EXPECT_FALSE(r.script);
    // Must hold before the loop, which indexes the errors by the position of the bad line.
    ASSERT_EQ(r.errors.size(), std::size(bad));
    for (std::size_t i = 0; i < std::size(bad); ++i)
        EXPECT_EQ(r.errors[i].rfind("main.play:" + std::to_string(i + 1) + ": ", 0), 0u)
            << bad[i] << " -> " << r.errors[i];
}

TEST(PlayerScript, RepeatCopiesOneStepAtItsLine) {
    // Three taps and two waits give five steps: indices 0 to 2 are the taps, 3 and 4 the waits.
    auto r = parse("repeat 3 tap 60 620\nrepeat 2 wait trace \"a  b\" within 4\n");
    ASSERT_TRUE(r.script) << r.errors[0];
    ASSERT_EQ(r.script->steps.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.script->steps[i].kind, StepKind::Tap);
        EXPECT_EQ(r.script->steps[i].numbers, (std::vector<double>{60, 620}));
        EXPECT_EQ(r.script->steps[i].where(), "main.play:1");
    }
    EXPECT_EQ(r.script->steps[4].text, "a  b");
    EXPECT_EQ(r.script->steps[4].within.value_or(0), 4);
    // The source keeps the whole line, with the repeat prefix and the quotes, although the step's
    // text has lost them.
    EXPECT_EQ(r.script->steps[4].source, "repeat 2 wait trace \"a  b\" within 4");
    // The count must be a whole number above 0 and be followed by a valid step. Another repeat or
    // an include is not accepted as that step.
    for (const char* bad : {"repeat tap x", "repeat 0 tap x", "repeat 2.5 tap x", "repeat 2", "repeat 2 hop",
                            "repeat 2 repeat 2 tap x", "repeat 2 include a.play"}) {
        auto b = parse(bad);
        EXPECT_FALSE(b.script) << bad;
        EXPECT_EQ(b.errors.size(), 1u) << bad;
    }
}

TEST(PlayerScript, IncludesTakeTheirPlaceWithTheirOwnFileAndLine) {
    // more.play is named relative to the file that includes it, so from parts/login.play it is
    // looked up as parts/more.play.
    auto r = parse("# start\ninclude parts/login.play\ntap last\n",
                   {{"parts/login.play", "wait scene Dravik_login\n\ninclude more.play\n"},
                    {"parts/more.play", "tap guestB\n"}});
    ASSERT_TRUE(r.script) << r.errors[0];
    // Comments, blank lines and the include lines themselves give no steps.
    ASSERT_EQ(r.script->steps.size(), 3u);
    EXPECT_EQ(r.script->steps[0].where(), "parts/login.play:1");
    EXPECT_EQ(r.script->steps[1].where(), "parts/more.play:1");
    EXPECT_EQ(r.script->steps[1].name, "guestB");
    EXPECT_EQ(r.script->steps[2].where(), "main.play:3");

    // A missing file and a cycle are errors at the include line.
    r = parse("include nowhere.play\n");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("main.play:1: cannot read"), std::string::npos) << r.errors[0];
    r = parse("include a.play\n", {{"a.play", "tap x\ninclude main.play\n"}});
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("a.play:2: includes itself"), std::string::npos) << r.errors[0];
}

// The scripts kept in the tree read, the pending ones too, so that they stay ready to play.
TEST(PlayerScript, EveryScriptOfTheTreeReads) {
    const char* src = std::getenv("DRAVIK_SOURCE_DIR");
    // Building a path from a null pointer is undefined, so the test ends here when the variable is
    // unset.
    ASSERT_NE(src, nullptr);
    int scripts = 0;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(src) / "tests/e2e/scripts")) {
        if (e.path().extension() != ".play") continue;
        ++scripts;
        auto r = parseScriptFile(e.path());
        EXPECT_TRUE(r.script) << e.path() << ": " << (r.errors.empty() ? "" : r.errors[0]);
    }
    // Without a minimum, a walk that found no scripts would pass with nothing checked.
    EXPECT_GE(scripts, 3);
}
