#pragma once

#include "platform/Export.h"

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace PLATFORM_API platform {

// The fonts text is drawn with. A face name picks the first font of a chain; characters
// that font lacks fall back along the chain: the general font (DejaVu Sans, with its bold
// cut), then Devanagari (Lohit Devanagari), then CJK (Droid Sans Fallback). "Verdana" and
// every name we do not ship map to the general font; a name is only ever a key into this
// table, never a file path.
class Fonts {
public:
    enum Slot { General = 0, Devanagari = 1, Cjk = 2, SlotCount };

    // Folders searched before the system font folders, in the order added.
    static void addFolder(const std::string& dir);
    static const std::vector<std::string>& folders();

    // The chain for a face name: slots in fallback order.
    static std::vector<Slot> chain(const std::string& face);

    // The file used for a slot (bold picks the bold cut where there is one); empty when
    // the font is not installed.
    static std::string file(Slot slot, bool bold);

    // The slot that draws `cp` for the face: the first in its chain that has the glyph,
    // else the chain's first.
    static Slot slotFor(const std::string& face, bool bold, char32_t cp);
    static Slot slotFor(const std::vector<Slot>& chain, char32_t cp);

    // An open font at a pixel size; owned by the cache (valid until the next call that may
    // open another font). Null when the file is missing or unreadable. Styles that the file
    // has no cut for (italic, bold without a bold file) are synthesised.
    static TTF_Font* get(Slot slot, int pixelSize, bool bold, bool italic);

    // Closes every open font (fonts are reopened on demand).
    static void closeAll();
};

} // namespace platform
