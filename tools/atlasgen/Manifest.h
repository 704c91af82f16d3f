// The manifest of one atlas (or of a set of loose pictures): a line per texture.
//
//   # comment
//   @atlas core1            name of the atlas (the .png and .xml files)
//   @folder core            folder under the module's textures (documentation; the build places the files)
//   @kind atlas|pictures    pictures: every texture is written as its own file (name may end in .png/.jpg)
//   <name> <W>x<H> <style>[:opt,opt,key=value] [label ...]
//
// A name may hold one frame range "[01-12]": it expands to one texture per number, zero-padded to the
// width of the first bound, and the style is told the frame index and count. A label "\n" breaks a line.
#pragma once

#include <string>
#include <vector>

namespace atlasgen {

struct Item {
    std::string name;
    int w = 0, h = 0;
    std::string style;
    std::vector<std::string> opts;
    std::string label;
    int frame = 0, frames = 1;
    int line = 0;

    bool has(const std::string& flag) const;
    std::string opt(const std::string& key, const std::string& fallback = "") const;
    double num(const std::string& key, double fallback) const;
};

struct Manifest {
    std::string atlas;
    std::string folder;
    std::string kind = "atlas";
    std::vector<Item> items;
};

// Throws std::runtime_error with file:line on a malformed line.
Manifest readManifest(const std::string& path);

} // namespace atlasgen
