#pragma once

// The codes of the table protocol, both ways, and the kinds of the server's notices.
namespace com::teenpatti::service {

struct SocketEnum {
    // Client to server. Only JOINDESK, GENZHU, ADDZHU, KANPAI, BIPAI, QIPAI and SKILL are sent:
    // leaving only closes the connection, and auto-chaal is not announced.
    static constexpr int CONN = 0;
    static constexpr int RECONN = 1;
    static constexpr int JOINDESK = 2;
    static constexpr int EXITDESK = 3;
    static constexpr int SITEDOWN = 4;
    static constexpr int STANDUP = 5;
    static constexpr int CHANGEDESK = 6;
    static constexpr int GENZHU = 7;
    static constexpr int AUTOGENZHU = 8;
    static constexpr int UNAUTOGENZHU = 9;
    static constexpr int ADDZHU = 10;
    static constexpr int KANPAI = 11;
    static constexpr int BIPAI = 12;
    static constexpr int QIPAI = 13;
    static constexpr int CHAT = 14;
    static constexpr int SKILL = 15;

    // Server to client. joinDeskI, standUpI, autoGenzhuI, unAutoGenzhuI and chatI are ignored.
    static constexpr int infoI = -1;
    static constexpr int initDeskI = 1;
    static constexpr int beginGameI = 2;
    static constexpr int gameOverI = 3;
    static constexpr int joinDeskI = 4;
    static constexpr int exitDeskI = 5;
    static constexpr int autoExitDeskI = 6;
    static constexpr int siteDownI = 7;
    static constexpr int standUpI = 8;
    static constexpr int showOperationI = 9;
    static constexpr int genZhuI = 10;
    static constexpr int autoGenzhuI = 11;
    static constexpr int unAutoGenzhuI = 12;
    static constexpr int addZhuI = 13;
    static constexpr int kanPaiI = 14;
    static constexpr int biPaiI = 15;
    static constexpr int qiPaiI = 16;
    static constexpr int chatI = 17;
    static constexpr int skillI = 18;
    static constexpr int timeoutAutoExitDeskI = 19;
    static constexpr int newTishiI = 50;

    // Notice kinds: only Tishi_returnHall changes what the client does.
    static constexpr int Tishi_wozhidaola = 0;
    static constexpr int Tishi_returnHall = 1;
    static constexpr int Tishi_chongzhi = 2;
    static constexpr int Tishi_Cancel = 3;
    static constexpr int Tishi_ReConn = 4;
    static constexpr int Tishi_taoZhuang = 5;
};

} // namespace com::teenpatti::service
