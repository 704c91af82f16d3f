/*
 * Shows a row of amount buttons over a dimmed table. The owner passes texts to setAmounts() first,
 * then calls open() with the buttons it wants, because open() reads the stored texts to decide
 * what may appear. Presses on a button and releases on the dimmer go out through the two
 * callbacks, and neither closes the panel by itself.
 */
#include "com/teenpatti/view/RaisePanel.h"

#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "platform/event/TouchEvent.h"

#include <cmath>
#include <cstdlib>

namespace com::teenpatti::view {

using com::core::util::picture;
using com::core::util::SharedAssets;

RaisePanel::RaisePanel() {
    setName("raisePanel");
    quadBg = platform::make<platform::Quad>(1440, 900, 0x000000);
    quadBg->setName("quadBg");
    quadBg->setAlpha(0.7f);
    addChild(quadBg);
    panel = platform::make<platform::Sprite>();
    panel->setName("raisePanelBox");
    panel->setPosition(190, 430);
    panel->addChild(picture("game_raise_bg"));
    addChild(panel);
    struct Spec {
        const char* name;
        const char* texture;
        float x, y, dy;
        std::shared_ptr<LabelButton>* field;
    };
    // The order here fixes each button's index in chips, which is the number onAmount receives and
    // the position used by setAmounts() and open().
    const Spec specs[] = {
        {"game_raise_lever1B", "game_raise_lever1", 40, 60, -10, &game_raise_lever1B},
        {"game_raise_lever2B", "game_raise_lever2", 230, 60, -10, &game_raise_lever2B},
        {"game_raise_lever3B", "game_raise_lever3", 420, 60, -10, &game_raise_lever3B},
        {"game_raise_lever4B", "game_raise_lever4", 610, 60, -10, &game_raise_lever4B},
        {"game_raise_rushB", "game_raise_rush", 800, -45, 70, &game_raise_rushB},
    };
    for (const auto& s : specs) {
        auto b = platform::make<LabelButton>(SharedAssets::texture(s.texture), "", 30, s.dy);
        b->setName(s.name);
        b->setPosition(s.x, s.y);
        b->setVisible(false);
        panel->addChild(b);
        *s.field = b;
        chips.push_back(b);
    }
    // Sized with chips, so open() can index it even before setAmounts() and then shows no button.
    texts_.assign(chips.size(), "");
    // Listeners on the panel itself: they go with it.
    addEventListener(platform::Event::TRIGGERED, [this](platform::Event& e) {
        for (std::size_t i = 0; i < chips.size(); ++i)
            if (e.target() == chips[i].get() && onAmount) {
                // The copy keeps the function alive if the listener disposes the panel, which
                // clears onAmount.
                auto fn = onAmount;
                fn(int(i), chips[i]->text());
                return;
            }
    });
    addEventListener(platform::Event::TOUCH, [this](platform::Event& e) {
        auto* te = dynamic_cast<platform::TouchEvent*>(&e);
        // Touches that start on the box or its buttons have another target and pass through
        // untouched.
        if (!te || e.target() != quadBg.get()) return;
        e.stopPropagation(); // the dimmed table takes nothing
        if (te->getTouch(quadBg.get(), platform::TouchPhase::Ended) && onDimmerReleased) {
            auto fn = onDimmerReleased;
            fn();
        }
    });
    setVisible(false);
}

namespace {
// An amount worth a button: a finite number written whole (never "NaN" or "inf").
bool amountText(const std::string& text) {
    if (text.empty() || text.size() > 32) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must parse: "12x" stops at the x and is refused. The character check also
    // refuses forms strtod accepts, such as "1e5" or a leading space.
    return end && *end == '\0' && std::isfinite(v) &&
           text.find_first_not_of("-+0123456789.") == std::string::npos;
}
} // namespace

void RaisePanel::setAmounts(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < chips.size(); ++i) {
        // A missing or refused text is stored empty, so with two texts the third button onwards is
        // blank and open() keeps it hidden.
        texts_[i] = i < texts.size() && amountText(texts[i]) ? texts[i] : "";
        chips[i]->setText(texts_[i]);
    }
}

void RaisePanel::open(const std::vector<bool>& shown) {
    for (std::size_t i = 0; i < chips.size(); ++i)
        chips[i]->setVisible(i + 1 < chips.size() && i < shown.size() && shown[i] && !texts_[i].empty());
    setVisible(true);
}

void RaisePanel::close() {
    setVisible(false);
}

void RaisePanel::dispose() {
    // Dropped first, so nothing the callbacks captured is held by a disposed panel.
    onAmount = nullptr;
    onDimmerReleased = nullptr;
    Sprite::dispose();
}

} // namespace com::teenpatti::view
