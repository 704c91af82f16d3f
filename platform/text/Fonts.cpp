/*
 * Finds font files, opens them through SDL_ttf and decides which font draws a character. chain
 * turns a face name into an order of slots, slotFor picks the first of them with the glyph, file
 * turns a slot into a path, and get opens that path at a size and style. They share one State,
 * which remembers paths, glyph coverage and open fonts. addFolder drops all three, because a new
 * folder can change each answer. State has no lock, so callers must not use it from several
 * threads at once.
 */
#include "platform/text/Fonts.h"

#include "platform/app/Trace.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <list>
#include <map>
#include <tuple>

namespace platform {
namespace {

// The names in a list are alternatives, tried in order until one is found.
struct SlotFiles {
    std::vector<const char*> regular;
    std::vector<const char*> bold; // empty: bold is synthesised
    const char* script;            // for the shaper; null lets it guess
};

const SlotFiles& slotFiles(Fonts::Slot s) {
    // Indexed by the slot's value, so the rows must keep the order of the Slot enum.
    static const SlotFiles table[Fonts::SlotCount] = {
        {{"DejaVuSans.ttf"}, {"DejaVuSans-Bold.ttf"}, nullptr},
        {{"Lohit-Devanagari.ttf"}, {}, "Deva"},
        {{"DroidSansFallbackFull.ttf", "DroidSansFallback.ttf"}, {}, nullptr},
    };
    return table[s];
}

const char* const kSystemDirs[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/lohit-devanagari",
    "/usr/share/fonts/truetype/droid",
    "/usr/share/fonts-droid-fallback/truetype",
};

// Above this many open fonts the least recently used is closed.
constexpr size_t kMaxOpen = 48;

// Size and style belong to the key because an open TTF_Font carries both. The defaulted comparison
// gives the order std::map needs.
struct Key {
    std::string file;
    int size;
    int style;
    auto operator<=>(const Key&) const = default;
};

// index holds iterators into open. That works because list iterators stay valid while other
// entries are added, moved or removed.
struct State {
    std::vector<std::string> folders;
    std::map<std::pair<int, bool>, std::string> resolved; // slot, bold -> file ("" = none)
    std::list<std::pair<Key, TTF_Font*>> open;            // most recently used first
    std::map<Key, std::list<std::pair<Key, TTF_Font*>>::iterator> index;
    bool initedTtf = false;
    std::map<char32_t, uint8_t> coverage; // bit per slot, bit 7 = known

    ~State() { close(); }

    // Fonts must be closed before TTF_Quit. The engine is shut down only if ensureTtf started it.
    void close() {
        for (auto& [k, f] : open)
            TTF_CloseFont(f);
        open.clear();
        index.clear();
        if (initedTtf) TTF_Quit();
        initedTtf = false;
    }
};

State& state() {
    static State s;
    return s;
}

// Drops spaces as well as case, so "Lohit Devanagari" becomes "lohitdevanagari".
std::string lower(const std::string& s) {
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    return out;
}

std::string findFile(const char* name) {
    namespace fs = std::filesystem;
    // With an error code, a missing or unreadable folder counts as no match instead of throwing.
    std::error_code ec;
    for (auto& dir : state().folders) {
        fs::path p = fs::path(dir) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    for (auto* dir : kSystemDirs) {
        fs::path p = fs::path(dir) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

bool ensureTtf() {
    auto& s = state();
    // If other code has already started the engine, initedTtf stays false and close() leaves the
    // engine running for it.
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        trace(std::string("text: font engine failed: ") + TTF_GetError());
        return false;
    }
    s.initedTtf = true;
    return true;
}

} // namespace

void Fonts::addFolder(const std::string& dir) {
    auto& s = state();
    // Adding a folder twice keeps its first place in the search and leaves the caches alone.
    if (std::find(s.folders.begin(), s.folders.end(), dir) != s.folders.end()) return;
    s.folders.push_back(dir);
    // Remembered misses must go too, since the new folder may hold the file. Font pointers handed
    // out earlier are invalid after this.
    s.resolved.clear();
    s.coverage.clear();
    closeAll();
}

const std::vector<std::string>& Fonts::folders() {
    return state().folders;
}

std::vector<Fonts::Slot> Fonts::chain(const std::string& face) {
    std::string n = lower(face);
    Slot first = General;
    if (n == "lohitdevanagari" || n == "devanagari")
        first = Devanagari;
    else if (n == "droidsansfallback" || n == "droidsans")
        first = Cjk;
    // The chosen slot leads and the others keep their fixed order: "Droid Sans" gives Cjk,
    // General, Devanagari.
    std::vector<Slot> out{first};
    for (Slot s : {General, Devanagari, Cjk})
        if (s != first) out.push_back(s);
    return out;
}

std::string Fonts::file(Slot slot, bool bold) {
    auto& s = state();
    auto key = std::make_pair(int(slot), bold);
    // An empty path is remembered as well, so a missing font does not cost a disk search on each
    // call.
    if (auto it = s.resolved.find(key); it != s.resolved.end()) return it->second;
    const SlotFiles& f = slotFiles(slot);
    std::string found;
    if (bold)
        for (auto* name : f.bold)
            if (found.empty()) found = findFile(name);
    // Bold falls back to the regular file here; get compares the two paths to notice it.
    if (found.empty())
        for (auto* name : f.regular)
            if (found.empty()) found = findFile(name);
    // Reported for the regular lookup alone, so that one missing font is not traced a second time
    // for bold.
    if (found.empty() && !bold) trace(std::string("text: font not installed: ") + f.regular.front());
    s.resolved[key] = found;
    return found;
}

TTF_Font* Fonts::get(Slot slot, int pixelSize, bool bold, bool italic) {
    if (!ensureTtf()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 2048);
    std::string path = file(slot, bold);
    if (path.empty()) return nullptr;
    // Bold is synthesised unless a separate bold file was really found. Devanagari lists none, so
    // its bold is the regular file with TTF_STYLE_BOLD; General with its bold file present gets no
    // bold style, which would thicken it twice.
    bool hasBoldCut = bold && !slotFiles(slot).bold.empty() && path != file(slot, false);
    int style = (bold && !hasBoldCut ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    auto& s = state();
    Key key{path, pixelSize, style};
    if (auto it = s.index.find(key); it != s.index.end()) {
        // splice moves the entry to the front without invalidating the iterator, so index needs no
        // update.
        s.open.splice(s.open.begin(), s.open, it->second);
        return it->second->second;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        trace("text: cannot open font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontStyle(font, style);
    TTF_SetFontKerning(font, 1);
    if (const char* script = slotFiles(slot).script) TTF_SetFontScriptName(font, script);
    s.open.emplace_front(key, font);
    s.index[key] = s.open.begin();
    // The new font is at the front, so eviction from the back cannot close the one about to be
    // returned.
    while (s.open.size() > kMaxOpen) {
        auto& [k, f] = s.open.back();
        TTF_CloseFont(f);
        // k refers to the key inside the last entry, so the index is cleaned before that entry is
        // popped.
        s.index.erase(k);
        s.open.pop_back();
    }
    return font;
}

Fonts::Slot Fonts::slotFor(const std::string& face, bool, char32_t cp) {
    return slotFor(chain(face), cp);
}

Fonts::Slot Fonts::slotFor(const std::vector<Slot>& slots, char32_t cp) {
    auto& st = state();
    // A new character starts at 0. Bit 7 is set even when no slot has the glyph, so a miss is not
    // looked up again. A glyph found in General and Cjk gives 0x85: 0x80, plus 1 for slot 0 and 4
    // for slot 2.
    uint8_t& mask = st.coverage[cp];
    if (!(mask & 0x80)) {
        // Coverage does not depend on the size; one small instance per slot answers.
        mask = 0x80;
        for (Slot s : {General, Devanagari, Cjk}) {
            TTF_Font* f = get(s, 16, false, false);
            if (f && TTF_GlyphIsProvided32(f, uint32_t(cp))) mask |= uint8_t(1u << s);
        }
    }
    // The mask says who has the glyph; the order of slots says who draws it. If none has it, the
    // first slot is used.
    for (Slot s : slots)
        if (mask & (1u << s)) return s;
    return slots.empty() ? General : slots.front();
}

// Unlike State::close, this keeps the engine running, and known paths and coverage stay.
void Fonts::closeAll() {
    auto& s = state();
    for (auto& [k, f] : s.open)
        TTF_CloseFont(f);
    s.open.clear();
    s.index.clear();
}

} // namespace platform
