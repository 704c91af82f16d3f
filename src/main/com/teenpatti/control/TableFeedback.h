#pragma once

// What the table shows on the shared layers: the busy overlay, alerts and the toast, passed on to
// MainControl (nothing happens before the root exists). Tests put a recorder in its place.

#include <functional>
#include <memory>
#include <string>

namespace com::teenpatti::control {

class TableFeedback {
public:
    virtual ~TableFeedback() = default;

    virtual void showBusy() = 0;
    virtual void hideBusy() = 0;
    // A one-button alert; the text is the alert's inert HTML. `ok` may be empty (no action).
    virtual void alert(const std::string& text, std::function<void()> ok) = 0;
    // An alert with OK and Cancel; Cancel only closes it.
    virtual void ask(const std::string& text, std::function<void()> ok) = 0;
    virtual void toast(const std::string& text) = 0;

    // The recorder a test set, else the one that forwards to MainControl.
    static TableFeedback& current();
    // Null puts the MainControl one back.
    static void setForTests(std::shared_ptr<TableFeedback> feedback);
};

} // namespace com::teenpatti::control
