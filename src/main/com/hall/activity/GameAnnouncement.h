#pragma once

// The notices tab: dated title rows on the left, the chosen notice's HTML text on the right.

#include "com/core/LauncherServices.h"
#include "platform/display/Button.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace com::component {
class PanelScrollV;
}

namespace com::hall::activity {

class GameAnnouncementControl;

// One title row; the whole row is its button.
class GameAnnouncementItem : public platform::Button {
public:
    static const std::array<const char*, 12> monthArr;

    explicit GameAnnouncementItem(com::core::Json record);

    const com::core::Json data;
    std::shared_ptr<platform::TextField> monthT, dateT, titleT;

    // True: the selected look, and the row cannot be tapped.
    void setselected(bool on);

    // Titles longer than 14 text units: the first 11 (one fewer where a character would be
    // split) and "...".
    static std::string cutTitle(const std::string& title);
    // "Jan".."Dec" for a whole number 0..11 (number or text), else "".
    static std::string monthName(const com::core::Json& month);
    // The day of the month as a whole number, "" when there is none.
    static std::string dateText(const com::core::Json& date);
};

class GameAnnouncement : public platform::Sprite {
public:
    static constexpr float LIST_W = 470, HEIGHT = 560, PANE_W = 580;

    GameAnnouncement();
    // Builds the tab and then its control, which sends "getNotices".
    static std::shared_ptr<GameAnnouncement> create();

    std::shared_ptr<com::component::PanelScrollV> titleList, contentList;
    std::shared_ptr<platform::TextField> contentT;
    std::vector<std::shared_ptr<GameAnnouncementItem>> items;
    std::shared_ptr<GameAnnouncementItem> currentItem;

    // One row per record, in order; the first becomes the current one. A `records` that is not a
    // list gives no rows.
    void createItems(const com::core::Json& records);
    void updataSelect();
    void updataAnnouncement();
    void dispose() override;

private:
    void select(const std::shared_ptr<GameAnnouncementItem>& item);
    std::shared_ptr<GameAnnouncementControl> control_;
};

class GameAnnouncementControl {
public:
    static std::shared_ptr<GameAnnouncementControl> create(const std::shared_ptr<GameAnnouncement>& view);
    static std::shared_ptr<GameAnnouncementControl> instance();
    std::weak_ptr<GameAnnouncement> gameAnnouncement;
    // A passing reply's data becomes the rows (the request base has already tested the status).
    static void sendBack(GameAnnouncement& view, const com::core::Json& reply);
    void clear();
};

} // namespace com::hall::activity
