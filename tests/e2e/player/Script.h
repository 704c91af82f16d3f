#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace player {

// One step of a player script (docs/player.md has the language). Parsing checks every line
// before anything runs, so a typo never costs a half-finished run.
enum class StepKind {
    Tap,           // tap NAME | tap X Y
    Drag,          // drag X1 Y1 X2 Y2 | drag NAME DX DY
    Type,          // type NAME TEXT
    Clear,         // clear NAME
    Press,         // press enter|escape|backspace
    WaitScene,     // wait scene KEY
    WaitTrace,     // wait trace TEXT
    WaitShown,     // wait shown NAME
    WaitGone,      // wait gone NAME
    WaitOpaque,    // wait opaque NAME
    WaitText,      // wait text NAME TEXT
    Run,           // run SECONDS
    Screenshot,    // screenshot FILE
    ExpectText,    // expect text NAME TEXT
    ExpectShown,   // expect shown NAME
    ExpectGone,    // expect gone NAME
    ExpectOpaque,  // expect opaque NAME
    ExpectTrace,   // expect trace TEXT
    ExpectNoTrace, // expect trace-not TEXT
    ForbidTrace,   // forbid trace TEXT
    ForbidSecrets, // forbid secrets
    Limit,         // limit SECONDS
    Dump,          // dump [NAME]
};

struct Step {
    StepKind kind{};
    std::string name;             // NAME, KEY, FILE or the key pressed
    std::string text;             // TEXT
    std::vector<double> numbers;  // coordinates, offsets or seconds
    std::optional<double> within; // this step's own time limit
    std::string file;             // where the step was written
    int line = 0;
    std::string source; // the line as written, for reports

    bool byName() const { return !name.empty(); }
    std::string where() const; // "file:line"
};

struct Script {
    std::vector<Step> steps;
};

// Reads a file's text; nothing when it cannot be read.
using ScriptReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;

struct ParseResult {
    std::optional<Script> script;
    std::vector<std::string> errors; // "file:line: why", each line that does not read
};

// Parses `text` as the script `file`; `include FILE` lines are read through `reader`, relative to
// the including file's folder, and their steps take their place.
ParseResult parseScript(const std::string& text, const std::filesystem::path& file,
                        const ScriptReader& reader);
// The same from a file on disk.
ParseResult parseScriptFile(const std::filesystem::path& file);

} // namespace player
