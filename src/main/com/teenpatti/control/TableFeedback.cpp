/*
 * Forwards the table's overlays to MainControl, looked up afresh on each call, so calls made
 * before it exists are dropped. A test recorder, when set, takes precedence over the forwarding
 * object.
 */
#include "com/teenpatti/control/TableFeedback.h"

#include "com/control/MainControl.h"

namespace com::teenpatti::control {

namespace {

using com::control::MainControl;

class RootFeedback : public TableFeedback {
public:
    void showBusy() override {
        if (auto mc = MainControl::instance()) mc->showBusyScene();
    }
    void hideBusy() override {
        if (auto mc = MainControl::instance()) mc->hideBusyScene();
    }
    void alert(const std::string& text, std::function<void()> ok) override {
        // The number selects the buttons: 1 for OK alone, 2 in ask() for OK and Cancel. Without a
        // MainControl the ok action is dropped, not run.
        if (auto mc = MainControl::instance()) mc->showAlertScene(text, 1, std::move(ok));
    }
    void ask(const std::string& text, std::function<void()> ok) override {
        if (auto mc = MainControl::instance()) mc->showAlertScene(text, 2, std::move(ok));
    }
    void toast(const std::string& text) override {
        if (auto mc = MainControl::instance()) mc->showFlutterPanel(text);
    }
};

std::shared_ptr<TableFeedback>& testFeedback() {
    static std::shared_ptr<TableFeedback> f;
    return f;
}

} // namespace

TableFeedback& TableFeedback::current() {
    static RootFeedback root;
    // Checked on every call, so a recorder set later takes effect at once; the reference should
    // not be kept across setForTests().
    if (auto& f = testFeedback()) return *f;
    return root;
}

void TableFeedback::setForTests(std::shared_ptr<TableFeedback> feedback) {
    testFeedback() = std::move(feedback);
}

} // namespace com::teenpatti::control
