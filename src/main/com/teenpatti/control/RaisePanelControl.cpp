/*
 * Works on the raise fields of the controller's table state and mirrors each change to its view.
 * setAmounts() stores the amounts, open() works out which buttons show, and a press ends in
 * choose() or dimmerReleased(). raiseOpen guards both, so a press that arrives after closing does
 * nothing.
 */
#include "com/teenpatti/control/RaisePanelControl.h"

#include "com/core/PlayerDataBase.h"
#include "com/teenpatti/control/DeskControl.h"
#include "com/teenpatti/control/TableFeedback.h"
#include "com/teenpatti/service/SocketEnum.h"
#include "com/teenpatti/service/TableWire.h"
#include "com/teenpatti/service/TeenpattiSyncService.h"

#include <cmath>

namespace com::teenpatti::control {

void RaisePanelControl::setAmounts(const std::array<std::optional<double>, 5>& amounts) {
    desk_.state_.raiseAmounts = amounts;
    std::vector<std::string> texts;
    for (const auto& a : amounts)
        texts.push_back(a ? service::amountText(*a) : std::string());
    desk_.view()->raiseAmounts(texts);
}

void RaisePanelControl::open() {
    auto& st = desk_.state_;
    // The stake compared depends on whether the local player has seen the cards. With a stake of
    // 20, amounts 10, 20, 40 and 80 show only 40 and 80, since an equal amount is no raise.
    const double stake = desk_.localSeen() ? st.currBigZhuNum : st.currBigMangZhuNum;
    std::vector<bool> shown;
    for (const auto& a : st.raiseAmounts)
        shown.push_back(a && *a > stake);
    shown[4] = false; // at most four amounts can be chosen
    st.raiseOpen = true;
    desk_.view()->raiseOpen(shown);
}

void RaisePanelControl::choose(int index) {
    auto& st = desk_.state_;
    if (!st.raiseOpen || index < 0 || index >= int(st.raiseAmounts.size()) || !st.raiseAmounts[index]) return;
    // Copied out before the panel closes, so the amount sent is the one that was checked.
    const double amount = *st.raiseAmounts[index];
    if (com::core::PlayerDataBase::instance().haveMoney < std::floor(amount)) {
        TableFeedback::current().toast(DeskControl::kNoCoins);
        return;
    }
    close();
    service::TeenpattiSyncService::getInstance().sendMsg(service::SocketEnum::ADDZHU,
                                                         service::amountText(amount));
    desk_.showAutoLayer();
}

void RaisePanelControl::dimmerReleased() {
    if (!desk_.state_.raiseOpen) return;
    // Only dismissal sets this flag; choosing an amount leaves it alone because the turn has been
    // used.
    desk_.state_.isNeedOperation = true;
    close();
}

void RaisePanelControl::close() {
    desk_.state_.raiseOpen = false;
    desk_.view()->raiseClose();
}

} // namespace com::teenpatti::control
