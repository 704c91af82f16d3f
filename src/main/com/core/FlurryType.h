#pragma once

#include <string>
#include <string_view>

namespace com::core {

// The analytics vocabulary: the call types of ModuleControl::Flurry and every event name.
// A screen event is the screen's label (ending in "界面"); a button event is the screen's label,
// "_" and the button's label. Timed events end under other names than they start with.
class FlurryType {
public:
    // Call types.
    static constexpr const char* FLURRY_STARTTIMED = "flurry_startTimed";
    static constexpr const char* FLURRY_ENDTIMED = "flurry_endTimed";
    static constexpr const char* FLURRY_LOGEVENT = "flurry_logEvent";
    static constexpr const char* FLURRY_LOGERROR = "flurry_logError";

    // Timed events and the test event.
    static constexpr const char* FLURRY_STARTTIMED_GAME = "app启动";
    static constexpr const char* FLURRY_STARTTIMED_INHALL = "进入大厅";
    static constexpr const char* FLURRY_ENDTIMED_INHALL = "退出大厅";
    static constexpr const char* FLURRY_STARTTIMED_INDESK = "进入桌子";
    static constexpr const char* FLURRY_ENDTIMED_INDESK = "退出桌子";
    static constexpr const char* FLURRY_TESTEVENT = "游戏测试统计信息";

    // Screen events.
    static constexpr const char* FLURRY_STARTAPPACTIVITY = "游戏启动界面";
    static constexpr const char* FLURRY_LOGINACTIVITY = "登录界面";
    static constexpr const char* FLURRY_LOADHALLACTIVITY = "加载大厅界面";
    static constexpr const char* FLURRY_HALLACTIVITY = "大厅界面";
    static constexpr const char* FLURRY_SIGNACTIVITY = "签到界面";
    static constexpr const char* FLURRY_INFOACTIVITY = "个人信息界面";
    static constexpr const char* FLURRY_SETACTIVITY = "设置界面";
    static constexpr const char* FLURRY_SHOPACTIVITY = "商店界面";
    static constexpr const char* FLURRY_NEWGUIDEACTIVITY = "新手指引界面";
    static constexpr const char* FLURRY_LEVERACTIVITY = "经典玩法场次界面";
    static constexpr const char* FLURRY_LOADDESKACTIVITY = "加入桌子载入界面";
    static constexpr const char* FLURRY_DESKACTIVITY = "桌子界面";

    // Login scene.
    static constexpr const char* FLURRY_LOGINACTIVITY_FBLOGIN_EVENT = "登录界面_facebook登录按钮";
    static constexpr const char* FLURRY_LOGINACTIVITY_GUESTLOGIN_EVENT = "登录界面_游客登录按钮";

    // Sign-in popup.
    static constexpr const char* FLURRY_SIGNACTIVITY_SIGN_EVENT = "签到界面_签到按钮";
    static constexpr const char* FLURRY_SIGNACTIVITY_SHOP_EVENT = "签到界面_商店按钮";
    static constexpr const char* FLURRY_SIGNACTIVITY_CLOSE_EVENT = "签到界面_关闭按钮";

    // Lobby main scene.
    static constexpr const char* FLURRY_HALLACTIVITY_INFO_EVENT = "大厅界面_个人信息按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_SIGN_EVENT = "大厅界面_签到按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_HELP_EVENT = "大厅界面_帮助按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_SET_EVENT = "大厅界面_设置按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_ACTIVITY_EVENT = "大厅界面_公告活动按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_SHOP_EVENT = "大厅界面_商店按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_RANK_EVENT = "大厅界面_排行按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_RECORD_EVENT = "大厅界面_记录按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_GETFREE_EVENT = "大厅界面_免费获取金币按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_LEVER_EVENT = "大厅界面_Classic场按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_VARIATIANS_EVENT = "大厅界面_variatians场按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_TOURNAMENT_EVENT = "大厅界面_tournament场按钮";
    static constexpr const char* FLURRY_HALLACTIVITY_TIGER_EVENT = "大厅界面_tiger场按钮";

    // Player-info popup.
    static constexpr const char* FLURRY_INFOACTIVITY_LOGOUT_EVENT = "个人信息界面_退出登录按钮";
    static constexpr const char* FLURRY_INFOACTIVITY_CHANGENICKNAME_EVENT = "个人信息界面_修改昵称按钮";
    static constexpr const char* FLURRY_INFOACTIVITY_CHANGEHEAD_EVENT = "个人信息界面_修改头像按钮";
    static constexpr const char* FLURRY_INFOACTIVITY_ADDCOINS_EVENT = "个人信息界面_购买金币按钮";

    // Settings popup.
    static constexpr const char* FLURRY_SETACTIVITY_NEWGUIDE_EVENT = "设置界面_新手引导按钮";

    // Shop popup: the prefix of the buy event; see shopCoinsEvent.
    static constexpr const char* FLURRY_SHOPACTIVITY_COINS_EVENT = "商店界面_购买金币按钮_";

    // New-player guide.
    static constexpr const char* FLURRY_NEWGUIDEACTIVITY_SKIP_EVENT = "新手指引界面_跳过引导按钮";
    static constexpr const char* FLURRY_NEWGUIDEACTIVITY_START_EVENT = "新手指引界面_开始引导按钮";
    static constexpr const char* FLURRY_NEWGUIDEACTIVITY_RECEIVE_EVENT =
        "新手指引界面_引导完成领取金币奖励按钮";

    // Stake-room screen.
    static constexpr const char* FLURRY_LEVERACTIVITY_BASICTABLE_EVENT = "经典玩法场次界面_初级场";
    static constexpr const char* FLURRY_LEVERACTIVITY_MIDDLETABLE_EVENT = "经典玩法场次界面_中级场";
    static constexpr const char* FLURRY_LEVERACTIVITY_VIPTABLE_EVENT = "经典玩法场次界面_VIP场";
    static constexpr const char* FLURRY_LEVERACTIVITY_ROYALTABLE_EVENT = "经典玩法场次界面_皇家场";

    // Table.
    static constexpr const char* FLURRY_DESKACTIVITY_SKILL_EVENT = "桌子界面_技能按钮";
    static constexpr const char* FLURRY_DESKACTIVITY_GIVEUP_EVENT = "桌子界面_弃牌按钮";
    static constexpr const char* FLURRY_DESKACTIVITY_SEEPOCKER_EVENT = "桌子界面_看牌按钮";
    static constexpr const char* FLURRY_DESKACTIVITY_AUTOBIT_EVENT = "桌子界面_自动跟注按钮";
    static constexpr const char* FLURRY_DESKACTIVITY_CANCELAUTOBIT_EVENT = "桌子界面_取消自动跟注按钮";
    static constexpr const char* FLURRY_DESKACTIVITY_RAISE_EVENT = "桌子界面_加注按钮";
    static constexpr const char* FLURRY_DESKACTIVITY_PK_EVENT = "桌子界面_PK按钮";
    static constexpr const char* FLURRY_DESKACTIVITY_CHAAL_EVENT = "桌子界面_跟注按钮";

    // A button event: the screen's label, "_" and the button's label.
    static std::string buttonEvent(std::string_view screen, std::string_view button) {
        std::string name(screen);
        name += '_';
        name += button;
        return name;
    }

    // The shop's buy event of one coin pack: the prefix, the pack's price text and "Rs", so that
    // each price is an event of its own.
    static std::string shopCoinsEvent(std::string_view goodsPrice) {
        std::string name(FLURRY_SHOPACTIVITY_COINS_EVENT);
        name += goodsPrice;
        name += "Rs";
        return name;
    }
};

} // namespace com::core
