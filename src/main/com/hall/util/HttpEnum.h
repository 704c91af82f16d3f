#pragma once

// The lobby's method names of the game server, in the server's order. Names with no operation
// stand here too, so the list stays the one place that says what the server offers.
namespace com::hall::util {

struct HttpEnum {
    static constexpr const char* GET_LOGIN_PRISE = "getLoginPrise";
    static constexpr const char* MESSAGE_GETPLAYERINFO = "getPlayerInfo";
    static constexpr const char* MESSAGE_UPDATEPLAYERINFO = "updatePlayerInfo";
    static constexpr const char* MESSAGE_BAG_PACKAGE = "message_bag_package";
    static constexpr const char* MESSAGE_GETSHOPS = "getShops";
    static constexpr const char* MESSAGE_PURCHASESUCCESS_VERIFY = "purchaseSuccessVerify";
    static constexpr const char* MESSAGE_PURCHASESUCCESS_EXCHANGE = "purchaseSuccessExchange";
    static constexpr const char* MESSAGE_GETRANKS = "getRanks";
    static constexpr const char* MESSAGE_GETHISTORYS = "getHistorys";
    static constexpr const char* MESSAGE_GETFREE_TOP_BINDING_FACEBOOK =
        "message_getfree_top_binding_facebook";
    static constexpr const char* MESSAGE_GETFREE_TOP_NEWPLAYER_TASK = "message_getfree_top_newplayer_task";
    static constexpr const char* MESSAGE_GETFREE_TOP_LOOKAD = "message_getfree_top_lookad";
    static constexpr const char* MESSAGE_GET_NEXTFREETIMER = "getNextFreeTimer";
    static constexpr const char* MESSAGE_GET_FREEPRICE = "getFreePrice";
    static constexpr const char* MESSAGE_GET_ACTIVITIES = "message_get_activities";
    static constexpr const char* MESSAGE_GETNOTICES = "getNotices";
    static constexpr const char* MESSAGE_GET_FRIENDLIST = "message_get_friendlist";
    static constexpr const char* MESSAGE_GET_ROOMCONDITION = "getRoomCondition";
    static constexpr const char* MESSAGE_ISNEWPLAYER = "updateIsNewPlayer";
};

} // namespace com::hall::util
