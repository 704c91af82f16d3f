#pragma once

#include "platform/Export.h"

#include "platform/text/TextFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace PLATFORM_API platform {

// A stretch of text in one style. `format.horizontalAlign` is the alignment of the
// paragraph the run belongs to. Text is valid UTF-8 and "\n" is the only line break.
struct TextRun {
    std::string text;
    TextFormat format;
};

// The inert HTML subset of text fields: <br>, <b>, <i>, <u>, <font color size face>,
// <p align> and character entities. Every other tag is dropped and its text kept;
// nothing is ever loaded or linked. Malformed markup degrades to text, never fails.
// Texts come from servers and other players: treat them as hostile.
std::vector<TextRun> parseHtml(std::string_view html, const TextFormat& base);

// Plain text as one run (line breaks normalised to "\n", invalid UTF-8 replaced).
std::vector<TextRun> plainRuns(std::string_view text, const TextFormat& base);

// The characters of runs, without any styling (for tests and measuring).
std::string runsText(const std::vector<TextRun>& runs);

// Decodes one entity name or number ("amp", "#233", "#x4E00"); false when unknown.
bool decodeEntity(std::string_view name, std::string& out);

} // namespace platform
