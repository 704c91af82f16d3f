#pragma once

#include "service/http/HttpDataBaseDravik.h"

namespace launcher::service::http {

// "getUpdate": which main-module version is current and where its archive lies. Its failures
// (no connection, an unreadable reply, a refusal) show the launcher alert, whose OK asks again.
class HttpGetUpdateData : public HttpDataBaseDravik {
public:
    static std::shared_ptr<HttpGetUpdateData> getInstance();

    void getUpdate(const std::string& platform, Callback cb);

    void alertSceneVisible(const std::string& text) override;
    // A refusal would otherwise leave the start picture up for good.
    void showFlutterPanel(const std::string& text) override;
};

} // namespace launcher::service::http
