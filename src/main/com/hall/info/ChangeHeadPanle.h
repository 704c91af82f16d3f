#pragma once

// The avatar chooser: the six built-in avatars over the player-info popup (hidden meanwhile).

#include "com/hall/popup/LobbyPopup.h"
#include "com/hall/popup/PopupWidgets.h"

#include <memory>
#include <string>
#include <vector>

namespace com::hall::info {

class ChangeHeadControl;

// One built-in avatar; `headUrl` is its number "1".."6" (the stored value is the number - 1).
class HeadItem : public platform::Sprite {
public:
    explicit HeadItem(int number);

    const std::string headUrl;
    std::shared_ptr<platform::Button> headB;
    std::shared_ptr<platform::Image> light;

    void updataselected(bool on);
    bool selected() const { return light && light->visible(); }
};

class ChangeHeadPanle : public com::hall::popup::LobbyPopup {
public:
    static std::shared_ptr<ChangeHeadPanle> create();
    ChangeHeadPanle();

    std::shared_ptr<platform::Button> closeBtn, subitB, cancelB;
    std::vector<std::shared_ptr<HeadItem>> itemArr;
    std::shared_ptr<HeadItem> currentItem; // none until an avatar is tapped

    void dispose() override;

private:
    std::shared_ptr<ChangeHeadControl> control_;
};

// Owned by its view; `instance` is the control of the newest chooser, held weakly, and cleared by
// the player-info popup's disposal.
class ChangeHeadControl {
public:
    explicit ChangeHeadControl(const std::shared_ptr<ChangeHeadPanle>& view);
    static std::shared_ptr<ChangeHeadControl> create(const std::shared_ptr<ChangeHeadPanle>& view);
    static std::shared_ptr<ChangeHeadControl> instance();
    static void clearInstance();

    std::weak_ptr<ChangeHeadPanle> changeHeadPanle;

    // Leaves only currentItem highlighted.
    void changeitemsSele();
    void choose(const std::shared_ptr<HeadItem>& item);

    void clear();

private:
    void onConfirm();
    void onClose();
};

} // namespace com::hall::info
