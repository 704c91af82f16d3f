// A loopback request through HttpClient in a running frame loop (60 frames/s, real clock,
// headless): the devserver runs in this process on an ephemeral port. Reports the frames from
// the one that starts the request to the one whose Network phase delivers the reply, and the
// milliseconds, beside a blocking libcurl request to the same URL.
//   build/rel/bin/bench_http [--runs N]
#include "devserver/DevServer.h"
#include "platform/app/Application.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Trace.h"
#include "platform/net/HttpClient.h"

#include "bench/common/Figures.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using Steady = std::chrono::steady_clock;

namespace {

size_t discard(char*, size_t size, size_t n, void*) {
    return size * n;
}

double blockingMs(const std::string& url) {
    CURL* e = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    const auto t0 = Steady::now();
    curl_easy_perform(e);
    const double ms = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
    curl_easy_cleanup(e);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 21;
    if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
    Trace::setEcho(false);
    const char* env = std::getenv("DRAVIK_INSTALL");
    devserver::DevServerOptions o;
    o.installDir = env && *env ? env : DRAVIK_INSTALL_TREE;
    o.tables = false;
    devserver::DevServer server(std::move(o));
    server.start();
    const std::string url = server.servletUrl();
    AppConfig cfg;
    cfg.headless = true;
    Application app(cfg);

    std::vector<double> frames, ms, floorMs;
    for (int run = 0; run < runs; ++run) {
        int frame = 0, startFrame = -1, doneFrame = -1;
        Steady::time_point t0;
        double took = 0;
        HttpHandle handle;
        // Started from inside a frame, as a scene would (a tap, a timer).
        FrameHookHandle starter(FramePhase::Timers, [&] {
            if (frame != 3 || startFrame >= 0) return;
            startFrame = frame;
            t0 = Steady::now();
            HttpCallbacks cb;
            cb.onComplete = [&](const HttpResponse&) {
                doneFrame = frame;
                took = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
            };
            cb.onError = [&](const HttpError&) {
                doneFrame = frame;
                took = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
            };
            handle = HttpClient::get(url, std::move(cb));
        });
        for (; doneFrame < 0 && frame < 600; ++frame) {
            const auto f0 = Steady::now();
            app.step(1.0 / 60.0);
            std::this_thread::sleep_until(f0 + std::chrono::microseconds(16667));
        }
        frames.push_back(doneFrame - startFrame);
        ms.push_back(took);
        floorMs.push_back(blockingMs(url));
    }
    std::printf("Loopback request to %s, %d runs\n", url.c_str(), runs);
    bench::report(
        "http_loopback_frames", "frames", bench::median(frames), 1, 1.0, runs,
        "frames from the one starting the request to the one delivering the reply; floor: the next frame");
    bench::report("http_loopback_ms", "ms", bench::median(ms), bench::median(floorMs), 0, runs,
                  "start to reply delivered; floor: a blocking libcurl request (frames wait for their turn)");
    return 0;
}
