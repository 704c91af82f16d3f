#pragma once

// The lobby's game-server services. Each is one run-long singleton (getInstance) on the request
// base. An operation's callback argument, when given, goes into the base's result slot; an
// empty one keeps what setCallback(owner, ...) put there, which is how a screen that may go away
// first has its reply dropped once it is gone. Every request record is built in the field order
// the server documents; values the client makes are texts.

#include "com/core/util/HttpDataBase.h"

#include <string>

namespace com::hall::service {

using com::core::Json;
using com::core::util::HttpDataBase;

// Shared by the operations below: slot the callback (when given) and post the record.
class HallService : public HttpDataBase {
protected:
    void send(Callback cb, const Json& datas, const char* method, bool busy = true);
};

class HttpSiginData : public HallService {
public:
    static std::shared_ptr<HttpSiginData> getInstance() { return singleton<HttpSiginData>(); }
    // "getLoginPrise" {playerId}; the reply's data is the new balance.
    void loginPrise(const std::string& playerId, Callback cb = {});
};

class HttpPlayerInfoData : public HallService {
public:
    static std::shared_ptr<HttpPlayerInfoData> getInstance() { return singleton<HttpPlayerInfoData>(); }
    // "getPlayerInfo" {playerId}; data holds allWin, allLoss, bigParr.
    void getPlayerInfo(Callback cb = {});
    // "updatePlayerInfo" {playerId, playerName: name, headUrl: the record's}.
    void updatePlayerName(const std::string& name, Callback cb = {});
    // "updatePlayerInfo" {playerId, playerName: the record's, headUrl: head}.
    void updatePlayerHeadurl(const std::string& head, Callback cb = {});
};

class HttpShopData : public HallService {
public:
    static std::shared_ptr<HttpShopData> getInstance() { return singleton<HttpShopData>(); }
    // "getShops" {playerId, shopType, os, lineVer}.
    void getShopData(Callback cb, const std::string& type, const std::string& os,
                     const std::string& lineVer = "0");
    // "purchaseSuccessVerify": the store record's billingType, orderId, developerPayload,
    // productId, purchaseState, purchaseTime, purchaseToken as the store gave them, then
    // playerId (the buyer's; the logged-in player's when empty).
    void purchaseSuccess(Callback cb, const Json& purchase, const std::string& playerId = "");
    // "purchaseSuccessExchange" {playerId, productId}, then those of the owned item's record
    // fields the store gave (so the server can check the receipt and credit it once).
    void purchaseSuccessExchange(Callback cb, const Json& item, const std::string& playerId = "");
    // The verification request record, as sent (the pending-purchase store keeps it).
    static Json verifyDatas(const Json& purchase, const std::string& playerId);
    static Json exchangeDatas(const Json& item, const std::string& playerId);
};

class HttpRankData : public HallService {
public:
    static std::shared_ptr<HttpRankData> getInstance() { return singleton<HttpRankData>(); }
    // "getRanks" {playerId, rankType}.
    void getRankByType(Callback cb, const std::string& type);
};

class HttpRecordData : public HallService {
public:
    static std::shared_ptr<HttpRecordData> getInstance() { return singleton<HttpRecordData>(); }
    // "getHistorys" {playerId}.
    void getRecordData(Callback cb = {});
};

class HttpGetFreeData : public HallService {
public:
    static std::shared_ptr<HttpGetFreeData> getInstance() { return singleton<HttpGetFreeData>(); }
    // Silent: "getNextFreeTimer" {playerId}; data holds julitime and coin.
    void getNextFreeTimer(Callback cb = {});
    // Silent: "getFreePrice" {playerId}; data holds total, julitime and coin.
    void getFreePrice(Callback cb = {});
    // The get-free popup's operations, which no screen calls: {playerId} with the busy overlay.
    void getBindingFaceBook(Callback cb = {});
    void getNewPlayerTaskData(Callback cb = {});
    void getAdData(Callback cb = {});
};

class HttpActivityData : public HallService {
public:
    HttpActivityData();
    static std::shared_ptr<HttpActivityData> getInstance() { return singleton<HttpActivityData>(); }
    // "getNotices" {playerId}; data is the list of notices.
    void getGameAnnouncement(Callback cb = {});
    // "message_get_activities" {playerId}; nothing calls it.
    void getActivities(Callback cb = {});
    // Empties the result slot while canBeCancel is set.
    void resetCurrentCallBack();
    // Refusals of the notices show nothing.
    void showFlutterPanel(const std::string& text) override;
};

class HttpConfigData : public HallService {
public:
    static std::shared_ptr<HttpConfigData> getInstance() { return singleton<HttpConfigData>(); }
    // Silent: "getRoomCondition" {playerId, type: "1"}; data is the room table.
    void getRoomConditionData(Callback cb = {});
};

class HttpUpdatePlayerInfoData : public HallService {
public:
    static std::shared_ptr<HttpUpdatePlayerInfoData> getInstance() {
        return singleton<HttpUpdatePlayerInfoData>();
    }
    // "updateIsNewPlayer" {playerId, isNewPlayer: value}; data holds haveMoney.
    void updateIsNewPlayer(const std::string& value = "false", Callback cb = {});
};

} // namespace com::hall::service
