#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace com::teenpatti {

class TeenpattiMain;
namespace view {
class GameScene;
}

// The table's facade: the one object through which the table reaches the scene layer, the busy
// overlay, the alert, the toast, the waiting tip and the scene switch. One per visit, made by the
// table's root and cleared when the root goes.
class TeenpattiMainControl : public std::enable_shared_from_this<TeenpattiMainControl> {
public:
    explicit TeenpattiMainControl(std::shared_ptr<TeenpattiMain> root);

    // The facade of the current visit, or null.
    static std::shared_ptr<TeenpattiMainControl> instance();
    static void setInstance(std::shared_ptr<TeenpattiMainControl> facade);

    std::shared_ptr<TeenpattiMain> teenpattiMain;
    std::shared_ptr<view::GameScene> gameScene;

    // Takes every child off the scene layer (without disposing them), makes the table screen
    // when there is none and adds it.
    void showMainScene();
    void showBusyScene();
    void hideBusyScene();
    void showAlertScene(const std::string& text = "", std::uint32_t buttons = 2,
                        std::function<void()> ok = {}, std::function<void()> cancel = {},
                        std::int32_t dx = -50);
    void showFlutterPanel(const std::string& text);
    void hideFlutterPanel();
    // The waiting tip on the popup layer, horizontally centred at y 255 (made when the root has
    // none, or a scene switch disposed it).
    void showplayeringGameTip();
    void disposeplayeringGameTip();
    // Disposes the table's root, then switches the scene.
    void cutoverGame(const std::string& key);
    // Takes every child off the scene layer.
    void initLoginScene();
};

} // namespace com::teenpatti
