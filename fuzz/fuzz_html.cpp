// Texts from servers and players: the inert HTML subset, then layout (measure only).
#include "platform/text/Html.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf8.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <cstdlib>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The comma expression runs TTF_Init for the first input only, since the static outlives the
    // call.
    static bool init = (TTF_Init(), true);
    (void)init;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TextFormat base;
    base.size = 20;
    auto runs = parseHtml(text, base);
    for (auto& r : runs) {
        // Sanitizing a run again must change nothing, so parseHtml has to return valid UTF-8 even
        // for broken input.
        if (utf8::sanitize(r.text) != r.text) std::abort();
        if (r.format.size < 1 || r.format.size > 256) std::abort();
    }
    (void)plainRuns(text, base);
    // The length also picks the box's two flags: 9 bytes give false and true, 12 give both.
    if (size < 4096) {
        TextBox box{300, 60, size % 2 == 0, size % 3 == 0, 1.5f};
        TextLayout layout(runs, base, box);
        (void)layout.visibleText();
        if (size < 512) (void)layout.render();
    }
    return 0;
}
