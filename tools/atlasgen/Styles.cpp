// The style table: a manifest item's style name to the function that draws it.
#include "Styles.h"

#include "styles/Drawers.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace atlasgen {

namespace {

using namespace draw;

using StyleFn = std::function<void(cairo_t*, const Item&)>;

// Maps each style name to its drawing function and sends items through that table. drawItem looks
// up the item's style and runs the match between a cairo save and restore. styleNames reads the
// keys of the same table, so a row added here becomes both drawable and listed. Names match
// exactly, case included.
const std::map<std::string, StyleFn>& styles() {
    // Built once, on the first call, so the returned reference stays valid afterwards. A repeated
    // key would be dropped without an error.
    static const std::map<std::string, StyleFn> m = {
        {"dimmer", styleDimmer},
        {"white", styleWhite},
        {"solid", styleSolid},
        {"hallbg", bgHall},
        {"felt", bgFelt},
        {"loginbg", bgLogin},
        {"newbiebg", bgNewbie},
        {"btn", styleButton},
        {"tab", styleTab},
        {"iconbtn", styleIconButton},
        {"panel", stylePanel},
        {"box", styleBox},
        {"row", styleRow},
        {"input", styleInput},
        {"text", styleText},
        {"ribbon", styleRibbon},
        {"card", styleCard},
        {"cardback", styleCardBack},
        {"hand", styleHand},
        {"chip", styleChip},
        {"avatar", styleAvatar},
        {"girl", styleGirl},
        {"eye", styleEye},
        {"spinner", styleSpinner},
        {"countdown", styleCountdown},
        {"logo", styleLogo},
        {"shine", styleShine},
        {"glow", styleGlow},
        {"ring", styleRing},
        {"bar", styleBar},
        {"knob", styleKnob},
        {"line", styleLine},
        {"digit", styleDigit},
        {"badge", styleBadge},
        {"medal", styleMedal},
        {"fire", styleFire},
        {"lightning", styleLightning},
        {"bubble", styleBubble},
        {"caption", styleCaption},
        {"arrow", styleArrow},
        {"mark", styleMark},
        {"gift", styleGift},
        {"giftclip", styleGiftClip},
        {"mode", styleMode},
        {"room", styleRoom},
        {"chart", styleChart},
        {"illus", styleIllus},
        {"seat", styleSeat},
        {"seats", styleSeats},
        {"raisechooser", styleRaiseChooser},
        {"reward", styleReward},
        {"duel", styleDuel},
    };
    return m;
}

} // namespace

void drawItem(cairo_t* cr, const Item& it) {
    auto f = styles().find(it.style);
    if (f == styles().end())
        throw std::runtime_error("line " + std::to_string(it.line) + ": unknown style '" + it.style + "'");
    // Keeps the drawer's transform, clip and source from leaking into the caller's later drawing;
    // the pixels drawn remain.
    cairo_save(cr);
    f->second(cr, it);
    cairo_restore(cr);
}

// Names come out in the map's sorted order, not the table's: "arrow" is first, though "dimmer"
// heads the table.
std::vector<std::string> styleNames() {
    std::vector<std::string> out;
    for (const auto& [k, v] : styles())
        out.push_back(k);
    return out;
}

} // namespace atlasgen
