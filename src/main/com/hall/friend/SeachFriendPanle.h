/*
 * Declares a popup view and its control, tied by pointers in opposite directions: the view owns
 * the control through a shared pointer, and the control refers back through a weak one. Both types
 * come from a static create(), the control's taking the view it belongs to.
 */
#pragma once

// The add-friend popup: a search field whose text is never read, and placeholder results.

#include "com/hall/friend/FriendPanle.h"
#include "platform/ui/TextInput.h"

namespace com::hall::friend_ {

class AddFriendItem : public PersonRow {
public:
    explicit AddFriendItem(const com::core::Json& person);
    std::shared_ptr<platform::Button> addB;
};

class SeachFriendPanleControl;

class SeachFriendPanle : public com::hall::popup::LobbyPopup {
public:
    static constexpr const char* TITLE = "ADD FRIEND";
    static constexpr std::size_t MAX_CHARS = 32;

    static std::shared_ptr<SeachFriendPanle> create();
    SeachFriendPanle();

    std::shared_ptr<platform::Button> closeB, seachB;
    std::shared_ptr<platform::TextInput> seachT;
    std::shared_ptr<com::component::PanelScrollV> list;

    // Replaces the result rows.
    void createItems(const com::core::Json& people);
    void dispose() override;

private:
    std::shared_ptr<SeachFriendPanleControl> control_;
};

class SeachFriendPanleControl {
public:
    static std::shared_ptr<SeachFriendPanleControl> create(const std::shared_ptr<SeachFriendPanle>& view);
    // Weak on purpose: a shared pointer here would form a cycle with control_, and neither object
    // would be freed.
    std::weak_ptr<SeachFriendPanle> seachFriendPanle;
};

} // namespace com::hall::friend_
