#include "util/LoadServerFile.h"

#include <chrono>

#include "Dravik.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"

namespace launcher::util {

void LoadServerFile::startLoad(const std::string& url, const std::string&, bool) {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    platform::HttpCallbacks cb;
    cb.onComplete =
        platform::weakCall(weak_from_this(), [](LoadServerFile& self, const platform::HttpResponse& r) {
            self.handle_.detach();
            std::string bytes = r.body; // the request's one buffer
            if (r.status < 200 || r.status > 299) {
                platform::trace("launcher download: HTTP " + std::to_string(r.status));
                self.alertSceneVisible("Bad internet connection");
                return;
            }
            platform::trace("launcher download: " + std::to_string(bytes.size()) + " bytes");
            if (self.callback) self.callback(std::move(bytes));
        });
    cb.onError = platform::weakCall(weak_from_this(), [](LoadServerFile& self, const platform::HttpError& e) {
        self.handle_.detach();
        platform::trace("launcher download failed: " + e.message);
        // An archive over the cap is no network failure: another try would fetch it again.
        self.alertSceneVisible(e.kind == platform::HttpErrorKind::TooLarge ? Dravik::ABNORMAL_UPDATE_TEXT
                                                                           : "Bad internet connection");
    });
    platform::HttpOptions options;
    options.timeoutMs = timeoutMs_;
    options.maxBodyBytes = maxBytes_;
    handle_ = platform::HttpClient::post(url, {{"cache", std::to_string(now)}}, std::move(cb), options);
}

void CurrenLoadServerFile::alertSceneVisible(const std::string& text) {
    // Without a Dravik instance the error is dropped silently and okBtnCallBack is not handed on.
    if (auto d = Dravik::instance()) d->showAlertSceneClassic("", text, 1, okBtnCallBack);
}

} // namespace launcher::util
