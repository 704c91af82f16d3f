/*
 * Reads a manifest line by line into a Manifest. Lines starting with @ set its header fields, and
 * other non-comment lines become one Item, or one per frame when the name holds a range. Errors
 * are thrown with path and line number. Item's accessors later interpret the options, which are
 * kept as raw strings here.
 */
#include "Manifest.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace atlasgen {

// Compares whole options, so has("color") does not match "color=red".
bool Item::has(const std::string& flag) const {
    for (const auto& o : opts)
        if (o == flag) return true;
    return false;
}

// The first option of the form key=value wins; the check for '=' keeps "n" from matching "name=x".
std::string Item::opt(const std::string& key, const std::string& fallback) const {
    for (const auto& o : opts)
        if (o.size() > key.size() && o.compare(0, key.size(), key) == 0 && o[key.size()] == '=')
            return o.substr(key.size() + 1);
    return fallback;
}

// Missing, empty and unreadable values give the fallback. std::stod stops at the first character
// it cannot use, so "12px" reads as 12.
double Item::num(const std::string& key, double fallback) const {
    std::string v = opt(key);
    if (v.empty()) return fallback;
    try {
        return std::stod(v);
    } catch (const std::exception&) {
        return fallback;
    }
}

namespace {

std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Empty parts are dropped, so "a,,b" gives two options.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, sep))
        if (!part.empty()) out.push_back(part);
    return out;
}

} // namespace

Manifest readManifest(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open");
    Manifest m;
    std::string line;
    int lineNo = 0;
    static const std::regex range(R"(\[(\d+)-(\d+)\])");
    while (std::getline(in, line)) {
        ++lineNo;
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(path + ":" + std::to_string(lineNo) + ": " + why);
        };
        std::istringstream ls(line);
        std::string first;
        if (!(ls >> first) || first[0] == '#') continue;
        if (first[0] == '@') {
            std::string value;
            ls >> value;
            if (first == "@atlas")
                m.atlas = value;
            else if (first == "@folder")
                m.folder = value;
            else if (first == "@kind")
                m.kind = value;
            else
                fail("unknown directive " + first);
            continue;
        }
        std::string size, style;
        if (!(ls >> size >> style)) fail("expected: name WxH style [label]");
        Item it;
        it.line = lineNo;
        auto x = size.find('x');
        if (x == std::string::npos) fail("size must be WxH");
        try {
            it.w = std::stoi(size.substr(0, x));
            it.h = std::stoi(size.substr(x + 1));
        } catch (const std::exception&) {
            fail("size must be WxH");
        }
        // Checked after parsing, since std::stoi accepts zero and negative numbers.
        if (it.w <= 0 || it.h <= 0 || it.w > 2044 || it.h > 2044) fail("size out of range");
        auto colon = style.find(':');
        if (colon != std::string::npos) {
            it.opts = split(style.substr(colon + 1), ',');
            style = style.substr(0, colon);
        }
        it.style = style;
        // The label is the rest of the line with its inner spaces, unlike the name, size and
        // style, which are single words.
        std::string rest;
        std::getline(ls, rest);
        auto b = rest.find_first_not_of(" \t");
        it.label = b == std::string::npos ? "" : unescape(rest.substr(b));
        // A lone dash stands for no label.
        if (it.label == "-") it.label.clear();

        std::smatch mr;
        if (std::regex_search(first, mr, range)) {
            int lo = std::stoi(mr[1]), hi = std::stoi(mr[2]);
            size_t width = mr[1].length();
            // The cap on hi - lo allows at most 501 frames from one line.
            if (hi < lo || hi - lo > 500) fail("bad frame range");
            for (int n = lo; n <= hi; ++n) {
                std::string num = std::to_string(n);
                // For "[01-12]" the width is 2, so 1 becomes "01" and 12 stays; longer numbers are
                // not cut.
                if (num.size() < width) num.insert(0, width - num.size(), '0');
                Item f = it;
                f.name = mr.prefix().str() + num + mr.suffix().str();
                f.frame = n - lo;
                f.frames = hi - lo + 1;
                m.items.push_back(f);
            }
        } else {
            it.name = first;
            m.items.push_back(it);
        }
    }
    // Checked at the end because the directive may stand on any line.
    if (m.atlas.empty()) throw std::runtime_error(path + ": missing @atlas");
    return m;
}

} // namespace atlasgen
