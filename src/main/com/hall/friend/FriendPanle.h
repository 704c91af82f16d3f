#pragma once

// The friends popup (friends, requests, news) and its rows. Everything in it is made on the
// device: no request is sent, and the buttons that would act on a person do nothing.

#include "com/core/LauncherServices.h"
#include "com/hall/popup/LobbyPopup.h"
#include "com/hall/popup/PopupWidgets.h"

#include <memory>
#include <string>
#include <vector>

namespace com::component {
class PanelScrollV;
}

namespace com::hall::friend_ {

// Nine placeholder people: {head, nickName, id} with ids from `base`.
com::core::Json placeholderPeople(std::int64_t base);
inline constexpr std::int64_t FRIENDS_BASE = 102000, REQUESTS_BASE = 202160, SEARCH_BASE = 926510;

// A person's row: avatar, nickname and ID, and the row's buttons at its right end.
class PersonRow : public platform::Sprite {
public:
    static constexpr float WIDTH = 820, HEIGHT = 100;
    explicit PersonRow(const com::core::Json& person);
    std::shared_ptr<platform::Image> headI;
    std::shared_ptr<platform::TextField> nickNameT, idT;

protected:
    // Adds a button whose right edge is `right` units from the row's right end.
    std::shared_ptr<platform::Button> rowButton(const std::string& up, const std::string& down, float right);
};

class FriendListItem : public PersonRow {
public:
    explicit FriendListItem(const com::core::Json& person);
    std::shared_ptr<platform::Button> inviteB;
};

class RequestListItem : public PersonRow {
public:
    explicit RequestListItem(const com::core::Json& person);
    std::shared_ptr<platform::Button> accB, refuseB;
};

// A tab's content: the stretched background, and (for the lists) a list of rows.
class FriendTab : public platform::Sprite {
public:
    static constexpr float WIDTH = 900, HEIGHT = 580;
    std::shared_ptr<com::component::PanelScrollV> list;
    void dispose() override;

protected:
    FriendTab();
    void makeList(float height, int showMax);
};

class FriendList : public FriendTab {
public:
    static std::shared_ptr<FriendList> create();
    FriendList();
    void createItems(const com::core::Json& people);
};

class RequestList : public FriendTab {
public:
    static std::shared_ptr<RequestList> create();
    RequestList();
    std::shared_ptr<platform::Button> rejectB, acceptB;
    void createItems(const com::core::Json& people);
};

class NewsList : public FriendTab {
public:
    static constexpr const char* NEWS = "Welcome to Orvessa! Welcome to Orvessa! Welcome to Orvessa!";
    static std::shared_ptr<NewsList> create();
    NewsList();
    std::shared_ptr<platform::TextField> newsT;
    void updataNews(const std::string& html);
};

// Each tab's control fills its view at once with the placeholder data.
struct FriendListControl {
    static void sendBack(FriendList& view);
};
struct RequestListControl {
    static void sendBack(RequestList& view);
};
struct NewsListControl {
    static void sendBack(NewsList& view);
};

class FriendPanleControl;

class FriendPanle : public com::hall::popup::LobbyPopup {
public:
    static constexpr int FRIENDS = 1, REQUESTS = 2, NEWS = 3;

    static std::shared_ptr<FriendPanle> create();
    FriendPanle();

    std::shared_ptr<platform::Button> closeB, addB, friendB, requsetB, newsB;
    std::shared_ptr<FriendList> friendList;
    std::shared_ptr<RequestList> requestList;
    std::shared_ptr<NewsList> newsList;

    void setPanleState(int type);
    void dispose() override;

private:
    std::shared_ptr<FriendPanleControl> control_;
};

// `instance` is the newest friends popup's control, kept until the next one replaces it; it is
// held weakly, so once that popup has gone a call through it does nothing.
class FriendPanleControl {
public:
    static std::shared_ptr<FriendPanleControl> create(const std::shared_ptr<FriendPanle>& view);
    static std::shared_ptr<FriendPanleControl> instance();
    std::weak_ptr<FriendPanle> friendPanle;
    // Shows the friends popup again, if it still lives.
    void showfriendPanle();
};

} // namespace com::hall::friend_
