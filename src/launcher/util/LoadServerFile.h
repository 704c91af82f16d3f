#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/HttpClient.h"

namespace launcher::util {

// Downloads one file (the main module's archive) into one buffer: a form POST with the single
// field "cache". The time-out bounds the silence between pieces of data, so a large archive on a
// slow line still arrives; an HTTP status outside 200-299 is a download error, like a broken
// connection.
class LoadServerFile : public std::enable_shared_from_this<LoadServerFile> {
public:
    static constexpr int TIMEOUT_MS = 5000;
    static constexpr std::size_t MAX_BYTES = 256u << 20;

    virtual ~LoadServerFile() = default;

    // Called with the downloaded bytes.
    std::function<void(std::string bytes)> callback;
    // The OK action of the error alert.
    std::function<void()> okBtnCallBack;

    // `type` and `showBusy` have no effect: it is always a POST and nothing shows busy.
    void startLoad(const std::string& url, const std::string& type = "GET", bool showBusy = true);
    void cancel() { handle_.cancel(); }
    bool loading() const { return handle_.active(); }

    virtual void alertSceneVisible(const std::string& text) = 0;

    static void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    static void setMaxBytes(std::size_t bytes) { maxBytes_ = bytes; }

private:
    platform::HttpHandle handle_;
    static inline int timeoutMs_ = TIMEOUT_MS;
    static inline std::size_t maxBytes_ = MAX_BYTES;
};

// The launcher's downloader: errors show the launcher alert with an empty title.
class CurrenLoadServerFile : public LoadServerFile {
public:
    void alertSceneVisible(const std::string& text) override;
};

} // namespace launcher::util
