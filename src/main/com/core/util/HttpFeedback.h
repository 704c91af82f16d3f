#pragma once

#include <string>

namespace com::core::util {

// What the request base shows the user. The root implements it over its busy overlay, alert
// layer and toast, and registers itself with HttpDataBase::setFeedback.
class HttpFeedback {
public:
    virtual ~HttpFeedback() = default;
    // The busy overlay: one flag, not a count; a single hide ends it.
    virtual void showBusy(bool visible) = 0;
    // A one-button alert with no callback, at the alert's default vertical offset.
    virtual void showAlert(const std::string& text) = 0;
    // The toast.
    virtual void showToast(const std::string& text) = 0;
};

} // namespace com::core::util
