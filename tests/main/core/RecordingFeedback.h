#pragma once

#include "com/core/util/HttpDataBase.h"

#include <string>
#include <vector>

// Records what the request base asks the screen to show, in order: "busy:on", "busy:off",
// "alert:TEXT", "toast:TEXT".
class RecordingFeedback : public com::core::util::HttpFeedback {
public:
    std::vector<std::string> events;
    void showBusy(bool visible) override { events.push_back(visible ? "busy:on" : "busy:off"); }
    void showAlert(const std::string& text) override { events.push_back("alert:" + text); }
    void showToast(const std::string& text) override { events.push_back("toast:" + text); }
};
