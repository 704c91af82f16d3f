/*
 * Builds the request records of the lobby's services and posts them through HallService::send.
 * Most operations start from withPlayer, add their own fields and name a method from HttpEnum. The
 * player's values are read from PlayerDataBase at the time of the call, not kept here. The
 * operations of one service share one result slot, so a callback given to a later call replaces
 * the one before it.
 */
#include "com/hall/service/HallServices.h"

#include "com/core/PlayerDataBase.h"
#include "com/hall/util/HttpEnum.h"

namespace com::hall::service {

using com::core::PlayerDataBase;
using com::hall::util::HttpEnum;

namespace {
// Returns a reference into the shared player record; the callers here copy the text into their
// JSON at once.
const std::string& playerId() {
    return PlayerDataBase::instance().playerId;
}

Json withPlayer() {
    Json datas = Json::object();
    datas["playerId"] = playerId();
    return datas;
}

// The members of the store's purchase record, in the order the server reads them.
constexpr const char* kRecordFields[] = {"billingType",   "orderId",      "developerPayload", "productId",
                                         "purchaseState", "purchaseTime", "purchaseToken"};
} // namespace

void HallService::send(Callback cb, const Json& datas, const char* method, bool busy) {
    // An empty cb must not wipe a callback set earlier through setCallback. The slot is filled
    // before the load starts, so the reply finds it in place.
    if (cb) callback = std::move(cb);
    startLoad(datas, method, "GET", busy);
}

// Uses the id the caller passes instead of the one in PlayerDataBase, which is why it does not
// start from withPlayer.
void HttpSiginData::loginPrise(const std::string& id, Callback cb) {
    Json datas = Json::object();
    datas["playerId"] = id;
    send(std::move(cb), datas, HttpEnum::GET_LOGIN_PRISE);
}

void HttpPlayerInfoData::getPlayerInfo(Callback cb) {
    send(std::move(cb), withPlayer(), HttpEnum::MESSAGE_GETPLAYERINFO);
}

// The request carries name and picture together, so the picture is filled in from the stored
// player. The stored name is not changed here.
void HttpPlayerInfoData::updatePlayerName(const std::string& name, Callback cb) {
    Json datas = withPlayer();
    datas["playerName"] = name;
    datas["headUrl"] = PlayerDataBase::instance().headUrl;
    send(std::move(cb), datas, HttpEnum::MESSAGE_UPDATEPLAYERINFO);
}

// The mirror of updatePlayerName: the picture is new and the name comes from the stored player.
void HttpPlayerInfoData::updatePlayerHeadurl(const std::string& head, Callback cb) {
    Json datas = withPlayer();
    datas["playerName"] = PlayerDataBase::instance().playerName;
    datas["headUrl"] = head;
    send(std::move(cb), datas, HttpEnum::MESSAGE_UPDATEPLAYERINFO);
}

void HttpShopData::getShopData(Callback cb, const std::string& type, const std::string& os,
                               const std::string& lineVer) {
    Json datas = withPlayer();
    datas["shopType"] = type;
    datas["os"] = os;
    datas["lineVer"] = lineVer;
    send(std::move(cb), datas, HttpEnum::MESSAGE_GETSHOPS);
}

// The result has all seven record fields whatever the purchase holds: a missing one becomes an
// empty text, and a purchase that is no object gives seven empty texts. A field that is present is
// copied with its JSON type, even when it is null.
Json HttpShopData::verifyDatas(const Json& purchase, const std::string& buyer) {
    Json datas = Json::object();
    for (const char* f : kRecordFields) {
        auto it = purchase.is_object() ? purchase.find(f) : purchase.end();
        datas[f] = it != purchase.end() ? *it : Json("");
    }
    datas["playerId"] = buyer.empty() ? playerId() : buyer;
    return datas;
}

// Unlike verifyDatas, this leaves out a missing or null record field: an item with productId "a"
// and a null orderId gives just playerId and productId. productId itself is put in regardless, as
// an empty text when missing.
Json HttpShopData::exchangeDatas(const Json& item, const std::string& buyer) {
    Json datas = Json::object();
    datas["playerId"] = buyer.empty() ? playerId() : buyer;
    auto product = item.is_object() ? item.find("productId") : item.end();
    datas["productId"] = product != item.end() ? *product : Json("");
    if (!item.is_object()) return datas;
    for (const char* f : kRecordFields) {
        // productId is already set above. The string_view makes this compare the characters; two
        // plain char pointers would compare addresses.
        if (std::string_view(f) == "productId") continue;
        auto it = item.find(f);
        if (it != item.end() && !it->is_null()) datas[f] = *it;
    }
    return datas;
}

void HttpShopData::purchaseSuccess(Callback cb, const Json& purchase, const std::string& buyer) {
    send(std::move(cb), verifyDatas(purchase, buyer), HttpEnum::MESSAGE_PURCHASESUCCESS_VERIFY);
}

void HttpShopData::purchaseSuccessExchange(Callback cb, const Json& item, const std::string& buyer) {
    send(std::move(cb), exchangeDatas(item, buyer), HttpEnum::MESSAGE_PURCHASESUCCESS_EXCHANGE);
}

void HttpRankData::getRankByType(Callback cb, const std::string& type) {
    Json datas = withPlayer();
    datas["rankType"] = type;
    send(std::move(cb), datas, HttpEnum::MESSAGE_GETRANKS);
}

void HttpRecordData::getRecordData(Callback cb) {
    send(std::move(cb), withPlayer(), HttpEnum::MESSAGE_GETHISTORYS);
}

void HttpGetFreeData::getNextFreeTimer(Callback cb) {
    // The false turns off busy, which send otherwise takes as true.
    send(std::move(cb), withPlayer(), HttpEnum::MESSAGE_GET_NEXTFREETIMER, false);
}

void HttpGetFreeData::getFreePrice(Callback cb) {
    send(std::move(cb), withPlayer(), HttpEnum::MESSAGE_GET_FREEPRICE, false);
}

void HttpGetFreeData::getBindingFaceBook(Callback cb) {
    send(std::move(cb), withPlayer(), HttpEnum::MESSAGE_GETFREE_TOP_BINDING_FACEBOOK);
}

void HttpGetFreeData::getNewPlayerTaskData(Callback cb) {
    send(std::move(cb), withPlayer(), HttpEnum::MESSAGE_GETFREE_TOP_NEWPLAYER_TASK);
}

void HttpGetFreeData::getAdData(Callback cb) {
    send(std::move(cb), withPlayer(), HttpEnum::MESSAGE_GETFREE_TOP_LOOKAD);
}

// Sets the flag that resetCurrentCallBack tests, so a reset works unless the flag is cleared
// later.
HttpActivityData::HttpActivityData() {
    setCanBeCancel(true);
}

void HttpActivityData::getGameAnnouncement(Callback cb) {
    send(std::move(cb), withPlayer(), HttpEnum::MESSAGE_GETNOTICES);
}

void HttpActivityData::getActivities(Callback cb) {
    send(std::move(cb), withPlayer(), HttpEnum::MESSAGE_GET_ACTIVITIES);
}

// Empties the slot only; it does not stop a request that is already under way.
void HttpActivityData::resetCurrentCallBack() {
    if (getCanBeCancel()) callback = nullptr;
}

void HttpActivityData::showFlutterPanel(const std::string&) {}

void HttpConfigData::getRoomConditionData(Callback cb) {
    Json datas = withPlayer();
    datas["type"] = "1";
    send(std::move(cb), datas, HttpEnum::MESSAGE_GET_ROOMCONDITION, false);
}

// The value goes out as text, so the default is the string "false" and not a JSON boolean.
void HttpUpdatePlayerInfoData::updateIsNewPlayer(const std::string& value, Callback cb) {
    Json datas = withPlayer();
    datas["isNewPlayer"] = value;
    send(std::move(cb), datas, HttpEnum::MESSAGE_ISNEWPLAYER);
}

} // namespace com::hall::service
