/*
 * Asks for the current main module and turns a failed request into a launcher alert. Its OK leads
 * back through checkUpdate, so the user can repeat the request.
 */
#include "service/http/HttpGetUpdateData.h"

#include "Dravik.h"
#include "util/HttpEnum.h"

namespace launcher::service::http {

std::shared_ptr<HttpGetUpdateData> HttpGetUpdateData::getInstance() {
    static const auto instance = std::make_shared<HttpGetUpdateData>();
    return instance;
}

void HttpGetUpdateData::getUpdate(const std::string& platform, Callback cb) {
    callback = std::move(cb);
    startLoad(Json{{"platform", platform}}, util::HttpEnum::GETUPDATE);
}

void HttpGetUpdateData::alertSceneVisible(const std::string& text) {
    // The launcher holds its alert, so a shared pointer in the OK action could keep both alive.
    if (auto d = Dravik::instance())
        d->showAlertSceneClassic("Message", text + "\nClick to try again.", 1,
                                 [w = std::weak_ptr<Dravik>(d)] {
                                     if (auto l = w.lock()) l->checkUpdate();
                                 });
}

// The server's own text is dropped in favour of the fixed one.
void HttpGetUpdateData::showFlutterPanel(const std::string&) {
    alertSceneVisible(ERROR_REPLY_TEXT);
}

} // namespace launcher::service::http
