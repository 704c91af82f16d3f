#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Main;

namespace platform {
class DisplayObject;
}

namespace com::control {

// Switches between the login scene, the lobby and the table by module key, and passes the busy
// overlay, alerts and toasts on to the root. One for the run; the root makes it once the core
// atlas has loaded, and it opens the login scene at once.
//
// Scenes plug in through registerScene: each of "Dravik_login", "Dravik_hall" and
// "Dravik_teenpatti" names a factory that builds a new scene root with no arguments. The root
// is added to the scene layer right after the factory returns.
class MainControl {
public:
    using SceneFactory = std::function<std::shared_ptr<platform::DisplayObject>()>;

    explicit MainControl(const std::shared_ptr<Main>& main);

    // The scene switch, or null before the core atlas has loaded.
    static MainControl* instance();

    // Registers (or, with an empty factory, removes) the factory of one of the three scene keys;
    // false for any other key ("Dravik_tiger" included).
    static bool registerScene(const std::string& key, SceneFactory factory);
    static bool hasScene(const std::string& key);

    // For the three scene keys: removes and disposes every child of the scene, popup and alert
    // layers (last child first), then builds the key's scene into the scene layer. Any other key
    // is traced and does nothing. The busy overlay and the toast are left as they are.
    void cutoverGame(const std::string& key);

    void showBusyScene();
    void hideBusyScene();
    void showAlertScene(const std::string& text = "", std::uint32_t buttons = 2,
                        std::function<void()> okFun = {}, std::function<void()> cancelFun = {});
    void showFlutterPanel(const std::string& text);
    void hideFlutterPanel();

    std::shared_ptr<Main> main() const { return main_.lock(); }

    ~MainControl();

private:
    std::weak_ptr<Main> main_; // the root owns this control
};

} // namespace com::control
