#pragma once

#include "com/core/LauncherServices.h"
#include "com/core/util/InstanceSlot.h"
#include "platform/app/Timer.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::hall::service {
class HttpGetFreeData;
}

namespace com::hall::main {

using com::core::Json;

class GetFreeControl;

// The free-coins button at the bottom of the lobby: it asks the server how long until the next
// free coins, counts that down as HH:MM:SS, becomes a collect button when the time is up, and a
// collection lets the amount fly up, stores the new balance and starts the next countdown.
class GetFree : public platform::Sprite {
public:
    static std::shared_ptr<GetFree> create();

    std::shared_ptr<platform::Button> bottomGetFreeB;
    std::shared_ptr<platform::Image> freeTipsI, freeI;
    std::shared_ptr<platform::TextField> bottomGetFreeT;
    std::shared_ptr<platform::Sprite> flyLayer;
    // The countdown: ticks every 1000 ms, as many times as seconds were left.
    std::shared_ptr<platform::Timer> timer;
    // The amount of the next collection, as the last reply gave it.
    std::string coins;

    // Waiting display and a new countdown for seconds > 0, else the ready display.
    void startTimer(std::int64_t seconds, const std::string& amount);
    void updateBottomGetFreeT(std::int64_t seconds);
    // The picture of the current amount flies up from the ready label and fades.
    void startMoneyMov();
    void disposeTimer();
    // Ready: the button takes presses. Waiting: the countdown shows.
    void setReady(bool ready);
    bool ready() const { return bottomGetFreeB && bottomGetFreeB->enabled(); }

    const std::shared_ptr<GetFreeControl>& control() const { return control_; }
    void dispose() override;

private:
    void onTick();
    std::int64_t seconds_ = 0;
    std::shared_ptr<GetFreeControl> control_;
};

class GetFreeControl : public std::enable_shared_from_this<GetFreeControl>,
                       public com::core::util::InstanceSlot<GetFreeControl> {
public:
    explicit GetFreeControl(const std::shared_ptr<GetFree>& view) : getFree(view) {}
    // The collections' own service: a collection's reply reaches the record even after the lobby
    // that sent it is gone, and a newer lobby's countdown request never takes its place.
    static const std::shared_ptr<service::HttpGetFreeData>& collector();

    // Listens to the button and asks for the countdown.
    void start();
    void getFreeHandler();
    void nextFreeTimerBack(const Json& reply);
    // The collection's reply for the widget (the record is written before, whatever happens).
    void freePriceBack(const Json& reply);

    std::weak_ptr<GetFree> getFree;
};

} // namespace com::hall::main
