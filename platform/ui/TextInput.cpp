/*
 * Turns SDL key, text and pointer events into edits of a character buffer and draws the result
 * with a caret. A tap leads to setFocus(), which records the input in the file-level pointers and
 * starts SDL text input; the SDL handler then passes events to whichever input those pointers
 * name. The buffer holds the real text, while the editor content holds only what is drawn, so a
 * buffer edit must be followed by copying shown() into it, as changed() does.
 */
#include "platform/ui/TextInput.h"

#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/event/TouchEvent.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include <SDL.h>

#include <cmath>

namespace platform {
namespace {
std::weak_ptr<TextInput> gFocused;
TextInput* gFocusedRaw = nullptr; // valid while gFocused is alive
// The application our SDL handler sits on, known by its event dispatcher (which dies with it).
std::weak_ptr<EventDispatcher> gHandlerApp;

// One handler per application, sending keys and text to the focused input.
void ensureHandler() {
    Application* app = Application::current();
    if (!app) return;
    auto events = app->events().weak_from_this().lock();
    // Runs on every focus gain, but adds a handler only when the current application's dispatcher
    // differs from the remembered one. A dead dispatcher locks to null and so never matches.
    if (!events || gHandlerApp.lock() == events) return;
    gHandlerApp = events;
    // The handler captures no input and looks up the focus per event, so moving the focus needs no
    // new handler. The locked pointer keeps the input alive while its own listeners run.
    app->addSdlHandler([](const SDL_Event& e) {
        auto t = gFocused.lock();
        return t && !t->isDisposed() && t->handleSdlEvent(e);
    });
}

TextFormat defaultEditor() {
    return TextFormat("Verdana", 20, 0x000000, HAlign::Left, VAlign::Center);
}
TextFormat defaultPrompt() {
    return TextFormat("Verdana", 20, 0x999999, HAlign::Left, VAlign::Center);
}
} // namespace

TextInput::TextInput(float width, float height) {
    editor_.setFormat(defaultEditor());
    prompt_.setFormat(defaultPrompt());
    setBox(width, height);
    listenForTaps();
}

void TextInput::listenForTaps() {
    touchListener_ = addEventListener(Event::TOUCH, [this](Event& e) {
        auto& te = static_cast<TouchEvent&>(e);
        // The focus comes on release, and editable_ is read at that moment, so setEditable() need
        // not touch the listener.
        if (editable_ && te.getTouch(this, TouchPhase::Ended)) setFocus(true);
    });
}

TextInput::~TextInput() {
    // Compares the raw pointer because the weak pointer has already expired here and hasFocus()
    // would say false, leaving SDL text input running.
    if (gFocusedRaw == this) {
        gFocusedRaw = nullptr;
        gFocused.reset();
        SDL_StopTextInput();
    }
}

void TextInput::setBox(float w, float h) {
    // NaN, infinite and negative sizes become 0 before they reach the layout.
    if (!std::isfinite(w) || w < 0) w = 0;
    if (!std::isfinite(h) || h < 0) h = 0;
    editor_.setBox(w, h);
    prompt_.setBox(w, h);
}

void TextInput::setWidth(float v) {
    // A zero scale is reset to 1 so the division works. The width asked for is the scaled one: 300
    // at scale 2 gives a box of 150, and a mirrored input still gets a positive box.
    if (scaleX() == 0) setScaleX(1);
    setBox(std::fabs(v / scaleX()), boxHeight());
}

void TextInput::setHeight(float v) {
    if (scaleY() == 0) setScaleY(1);
    setBox(boxWidth(), std::fabs(v / scaleY()));
}

// Counts characters, not bytes, so a masked two-byte letter shows as one bullet.
std::string TextInput::shown() const {
    if (!masked_) return buffer_.text();
    std::string bullets;
    for (size_t i = 0, n = buffer_.length(); i < n; ++i)
        bullets += "\u2022";
    return bullets;
}

// Updates the drawn text before sending the event, so listeners see both in step.
void TextInput::changed() {
    editor_.setText(shown());
    dispatchEventWith(Event::CHANGE);
}

void TextInput::setDigitsOnly(bool on) {
    // The buffer's setter reports nothing, so the texts are compared to send the event only on a
    // real change.
    std::string before = buffer_.text();
    buffer_.setDigitsOnly(on);
    if (buffer_.text() != before) changed();
}

// Masking alters only the drawing, so no change event is sent.
void TextInput::setDisplayAsPassword(bool on) {
    masked_ = on;
    editor_.setText(shown());
}

void TextInput::setText(const std::string& text) {
    if (buffer_.set(text)) changed();
}

void TextInput::setMaxChars(size_t n) {
    std::string before = buffer_.text();
    buffer_.setMaxChars(n);
    if (buffer_.text() != before) changed();
}

void TextInput::setEditable(bool on) {
    editable_ = on;
    if (!on) setFocus(false);
}

void TextInput::setTextColor(uint32_t rgb) {
    TextFormat f = editor_.format();
    f.color = rgb & 0xFFFFFF;
    editor_.setFormat(f);
}

void TextInput::setFontSize(float size) {
    TextFormat f = editor_.format();
    f.size = size;
    editor_.setFormat(f);
}

void TextInput::setTextEditorFactory(const std::function<TextFormat()>& factory) {
    if (factory) editor_.setFormat(factory());
}

void TextInput::setPromptFactory(const std::function<TextFormat()>& factory) {
    if (factory) prompt_.setFormat(factory());
}

bool TextInput::hasFocus() const {
    // The expiry test keeps a stale raw pointer from counting as focus.
    return gFocusedRaw == this && !gFocused.expired();
}

std::shared_ptr<TextInput> TextInput::focused() {
    return gFocused.lock();
}

void TextInput::setFocus(bool focus) {
    // Makes repeated calls harmless: SDL text input is started or stopped only when the focus
    // really changes.
    if (focus == hasFocus()) return;
    if (!focus) {
        gFocused.reset();
        gFocusedRaw = nullptr;
        SDL_StopTextInput();
        return;
    }
    if (!editable_ || isDisposed()) return;
    auto me = self<TextInput>();
    if (!me) return; // only inputs held in a shared_ptr can take the focus
    // Must precede the assignments below, because the other input can give up the focus only while
    // gFocusedRaw still names it. Its stop of SDL text input is then followed by our start.
    if (auto other = gFocused.lock()) other->setFocus(false);
    gFocused = me;
    gFocusedRaw = this;
    ensureHandler();
    SDL_StartTextInput();
}

bool TextInput::pointOutside(float deviceX, float deviceY) const {
    Application* app = Application::current();
    Stage* st = stage();
    // An input off the stage counts as outside, so a press drops its focus.
    if (!app || !st) return true;
    Point p{deviceX, deviceY};
    // On the application's own stage, pixels are first turned into stage units: x = 800 at scaleX
    // 2 becomes 400. Other stages are tested with the given coordinates.
    if (st == &app->stage()) p = {deviceX / app->scaleX(), deviceY / app->scaleY()};
    return !getBounds(st).contains(p);
}

bool TextInput::handleSdlEvent(const SDL_Event& e) {
    if (!hasFocus()) return false;
    switch (e.type) {
    case SDL_TEXTINPUT:
        if (buffer_.insert(e.text.text)) changed();
        return true;
    case SDL_TEXTEDITING:
        return true; // composition in progress: only committed text counts
    case SDL_KEYDOWN: {
        SDL_Keycode k = e.key.keysym.sym;
        // KMOD_GUI lets the Command key on a Mac paste as well.
        bool ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        if (k == SDLK_BACKSPACE) {
            if (buffer_.backspace()) changed();
            return true;
        }
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
            dispatchEventWith(ENTER);
            return true;
        }
        if (k == SDLK_ESCAPE) {
            setFocus(false);
            return true;
        }
        if (ctrl && k == SDLK_v) {
            if (char* clip = SDL_GetClipboardText()) {
                // The buffer appends its own copy, so the clipboard string can be freed before
                // changed() runs listeners.
                bool grew = buffer_.insert(clip);
                SDL_free(clip);
                if (grew) changed();
            }
            return true;
        }
        return false;
    }
    case SDL_MOUSEBUTTONDOWN: {
        // A press elsewhere ends the editing; the press itself goes on as usual.
        Application* app = Application::current();
        int ww = 1, wh = 1;
        if (app && app->window()) SDL_GetWindowSize(app->window(), &ww, &wh);
        // SDL reports the mouse in window units, which may differ from the application's size:
        // 1600 against an SDL width of 800 gives a factor of 2. The max avoids division by zero.
        float kx = app ? float(app->windowWidth()) / float(std::max(1, ww)) : 1;
        float ky = app ? float(app->windowHeight()) / float(std::max(1, wh)) : 1;
        if (pointOutside(e.button.x * kx, e.button.y * ky)) setFocus(false);
        return false;
    }
    case SDL_FINGERDOWN: {
        Application* app = Application::current();
        // SDL gives finger positions as fractions from 0 to 1, so they are multiplied by the full
        // window size.
        if (app && pointOutside(e.tfinger.x * app->windowWidth(), e.tfinger.y * app->windowHeight()))
            setFocus(false);
        return false;
    }
    default:
        return false;
    }
}

void TextInput::render(Renderer& r) {
    float scale = TextField::pixelScale(r.matrix(), getTransformationMatrix(nullptr));
    // Tests the real text, so the prompt gives way at the first character, masked or not.
    bool showPrompt = buffer_.text().empty() && !prompt_.text().empty();
    TextContent& c = showPrompt ? prompt_ : editor_;
    const auto& res = c.rendered(scale);
    if (res.texture && res.texture->sdl())
        r.drawTexture(*res.texture,
                      {0, 0, res.texture->width() / res.scale, res.texture->height() / res.scale});
    if (hasFocus()) {
        // The caret after the last character.
        const TextFormat& f = editor_.format();
        float w = editor_.boxWidth(), h = editor_.fixedHeight();
        float tw = buffer_.text().empty() ? 0 : editor_.textWidth();
        float g = TextLayout::kGutter;
        // Centred text ends at (w + tw) / 2: a box of 200 with text 60 wide puts the caret at 130.
        // Right-aligned text always ends at the gutter.
        float x = f.horizontalAlign == HAlign::Left    ? g + tw + 1
                  : f.horizontalAlign == HAlign::Right ? w - g
                                                       : (w + tw) / 2;
        // In a box 40 high with size 20, the caret is min(36, 24) = 24 high and, when centred,
        // starts at y = 8.
        float ch = std::min(h - 2 * g, f.size * 1.2f);
        float y = f.verticalAlign == VAlign::Top      ? g
                  : f.verticalAlign == VAlign::Bottom ? h - g - ch
                                                      : (h - ch) / 2;
        float cw = std::max(1.0f, f.size / 12);
        // Clamping x keeps the caret at the right edge when the text is wider than the box.
        r.drawQuad(nullptr, 0, 0, {std::min(x, w - cw), y, cw, std::max(0.0f, ch)}, {}, f.color);
    }
}

void TextInput::dispose() {
    // Gives up the focus first, so SDL text input stops before the contents are released.
    setFocus(false);
    editor_.release();
    prompt_.release();
    DisplayObject::dispose();
    // The control's own tap handling survives, so a disposed input can be used again.
    listenForTaps();
}

} // namespace platform
