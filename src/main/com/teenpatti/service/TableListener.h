#pragma once

// What the table connection tells the table controller: one handler per server message, each
// given the message already read and checked, and the way back to the lobby. The controller of
// the visit registers itself with the connection (TeenpattiSyncService::setListener).

#include "com/teenpatti/service/TableMessages.h"

#include <string>

namespace com::teenpatti::service {

class TableListener {
public:
    virtual ~TableListener() = default;

    virtual void info(const std::string& text) = 0;
    virtual void initDesk(const msg::InitDesk& m) = 0;
    virtual void beginGame(int dealer) = 0;
    virtual void gameOver(const msg::GameOver& m) = 0;
    virtual void exitDesk(int seat) = 0;
    virtual void autoExitDeskI(const msg::Removal& m) = 0;
    virtual void timeoutAutoExitDeskI(const msg::Removal& m) = 0;
    virtual void siteDown(const msg::Seat& m) = 0;
    virtual void showOperation(const msg::Turn& m) = 0;
    virtual void genZhu(const msg::Bet& m) = 0;
    virtual void addZhu(const msg::Bet& m) = 0;
    virtual void kanPai(const msg::KanPai& m) = 0;
    virtual void biPai(const msg::BiPai& m) = 0;
    virtual void qiPai(int seat) = 0;
    virtual void skill(const msg::Skill& m) = 0;
    virtual void newTishiI(const msg::Notice& m) = 0;

    // Leaves for the lobby (a lost connection's alert was answered).
    virtual void backToHall() = 0;
};

} // namespace com::teenpatti::service
