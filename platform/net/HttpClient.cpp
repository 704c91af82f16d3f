/*
 * Runs HTTP requests on one shared libcurl multi handle, without a thread of its own. send() turns
 * a call into a Request, Multi::start files it under an id and gives it a first push, and a frame
 * hook then calls Multi::poll while requests remain. libcurl's callbacks only fill the Request;
 * the user's callbacks run from poll(), once libcurl's work for that pass is over. Outcomes known
 * early, such as a refused URL or a missing library, take the same path as finished requests. No
 * lock guards the shared state, so all calls belong on the thread that runs the frame hooks.
 */
#include "platform/net/HttpClient.h"

#include "platform/app/FrameHooks.h"
#include "platform/app/SystemLibrary.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// libcurl is opened with the first request, not linked: it brings two dozen libraries (TLS,
// Kerberos, LDAP, SSH, HTTP/2, IDN) whose loading and relocation would otherwise delay every
// process start by several milliseconds before the window can open.
struct CurlApi {
// clang-format off
#define DRAVIK_CURL_FUNCTIONS(X)                                                                  \
    X(global_init) X(global_cleanup) X(multi_init) X(multi_cleanup) X(multi_add_handle)            \
    X(multi_remove_handle) X(multi_perform) X(multi_wait) X(multi_poll) X(multi_info_read)         \
    X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(slist_append)   \
    X(slist_free_all)
// clang-format on
#define DRAVIK_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    // The list is expanded twice, here into typed pointers and in the constructor into their
    // lookups, so a function added to it gets both.
    DRAVIK_CURL_FUNCTIONS(DRAVIK_CURL_MEMBER)
#undef DRAVIK_CURL_MEMBER
    bool loaded = false;
    std::string error; // why it could not be opened

    CurlApi() {
        void* lib = detail::openSystemLibrary({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}, error);
        if (!lib) return;
        bool all = true;
#define DRAVIK_CURL_LOAD(name)                                                                               \
    name = reinterpret_cast<decltype(name)>(dlsym(lib, "curl_" #name));                                      \
    all = all && name;
        // One failed lookup settles it: if curl_multi_poll is absent, its pointer is null and
        // `all` stays false however many later lookups succeed.
        DRAVIK_CURL_FUNCTIONS(DRAVIK_CURL_LOAD)
#undef DRAVIK_CURL_LOAD
#undef DRAVIK_CURL_FUNCTIONS
        if (!all) {
            error = "libcurl lacks a function";
            return; // the library stays loaded; nothing of it is called
        }
        loaded = true;
    }
};

// Multi's constructor calls this, so the table is complete before Multi is and is destroyed after
// it; ~Multi still calls through these pointers.
CurlApi& curl() {
    static CurlApi api;
    return api;
}

// Set once the shared multi handle is destroyed at exit: handles that are destroyed later
// (inside other static objects) then have nothing left to cancel.
bool multiGone = false;

// One request, from send() to its final callback. libcurl keeps raw pointers to it, to errbuf and
// to sendBody, so it must stay at one address for as long as its easy handle is in use.
struct Request {
    unsigned long id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpCallbacks cb;
    HttpOptions opt;
    std::string sendBody;
    std::string body;
    // How much of body onChunk has been given. The body is kept whole for onComplete: with 5000
    // bytes received and 3000 delivered, the next chunk is the last 2000.
    std::size_t delivered = 0;
    curl_off_t uploaded = 0;
    Clock::time_point lastActivity;
    bool connected = false;
    bool tooLarge = false;
    bool finished = false; // outcome known, waiting for delivery
    // Also set just before the final callback, so it means "no more callbacks" rather than just
    // "cancelled by the user".
    bool cancelled = false;
    std::optional<HttpError> error;
    std::optional<long> status; // known without libcurl (an answer of the stand-in)
    char errbuf[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it refers to the header list without copying it.
    ~Request() {
        if (easy) curl().easy_cleanup(easy);
        if (headers) curl().slist_free_all(headers);
    }
};

class Multi {
public:
    static Multi& get() {
        static Multi m;
        return m;
    }

    // Order matters: handles leave the multi, the requests free them, then the multi and libcurl's
    // global state go. Without a multi no easy handle was ever made, and the function pointers may
    // be null.
    ~Multi() {
        multiGone = true;
        if (!multi_) return;
        for (auto& [id, r] : reqs_)
            if (r->easy) curl().multi_remove_handle(multi_, r->easy);
        reqs_.clear();
        curl().multi_cleanup(multi_);
        curl().global_cleanup();
    }

    // Takes live requests and ones whose outcome is already known; the latter are just filed for
    // the next poll().
    unsigned long start(std::shared_ptr<Request> r) {
        r->id = nextId_++;
        r->lastActivity = Clock::now();
        // `finished` is tested first because such a request may have no easy handle, and the
        // library may not even be loaded.
        if (!r->finished && curl().multi_add_handle(multi_, r->easy) != CURLM_OK) {
            r->finished = true;
            r->error = HttpError{HttpErrorKind::Transport, "could not start the request"};
        }
        // Read now, since r is moved from on the next line.
        const bool started = !r->finished;
        reqs_.emplace(r->id, std::move(r));
        if (!hook_)
            hook_ = std::make_unique<FrameHookHandle>(FramePhase::Network, [] { Multi::get().poll(); });
        // Connect and send now: a reply that comes back before the next frame is delivered
        // then. Nothing is called from here; libcurl only fills the request's buffers.
        if (started && !polling_) transfer();
        // The id given above: transfer() runs no user code, so nextId_ has not moved on. The first
        // request gets 1 and leaves nextId_ at 2.
        return nextId_ - 1;
    }

    // Calls no callback. An id that is unknown or already completed is ignored.
    void cancel(unsigned long id) {
        auto it = reqs_.find(id);
        if (it == reqs_.end()) return;
        // Keeps the request alive past the erase. The flag is for poll(), whose work list may
        // still hold this request.
        auto r = it->second;
        r->cancelled = true;
        if (r->easy) curl().multi_remove_handle(multi_, r->easy);
        reqs_.erase(it);
        dropHookIfIdle();
    }

    bool active(unsigned long id) const { return reqs_.count(id) != 0; }
    // Includes requests that have finished but whose final callback is still to come.
    std::size_t size() const { return reqs_.size(); }

    // Sleeps until a socket has activity or ms have passed, and delivers nothing; that is left to
    // poll(). multi_poll waits even when there is no socket to watch, unlike the multi_wait in
    // transfer().
    void wait(int ms) {
        if (reqs_.empty() || !multi_) return;
        curl().multi_poll(multi_, nullptr, 0, ms, nullptr);
    }

    void poll();
    bool ready() const { return multi_ != nullptr; }
    // An empty error here means the library loaded but multi_init gave no handle.
    std::string whyNotReady() const { return curl().error.empty() ? "libcurl did not start" : curl().error; }

private:
    Multi() {
        // Make sure the hook registry is built before this object, so that it outlives it at exit.
        FrameHooks::remove(FrameHooks::add(FramePhase::Network, [] {}));
        if (!curl().loaded) return; // every request then fails with the reason
        curl().global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl().multi_init();
    }

    void dropHookIfIdle() {
        // Resetting from inside the hook's own run is safe: FrameHooks keeps a snapshot.
        if (reqs_.empty()) hook_.reset();
    }

    void checkSilence(Request& r, Clock::time_point now);
    // Lets libcurl move every transfer on while its sockets have something for it, a bounded
    // number of rounds, without waiting.
    void transfer() {
        if (!multi_) return;
        int running = 0;
        for (int round = 0; round < 8; ++round) {
            curl().multi_perform(multi_, &running);
            int ready = 0;
            // With a zero time-out this just asks which sockets are ready. If none is, another
            // round would find nothing to do; what is left after eight rounds waits for the next
            // poll().
            if (running == 0 || curl().multi_wait(multi_, nullptr, 0, 0, &ready) != CURLM_OK || ready == 0)
                break;
        }
    }
    void finish(Request& r, CURLcode code);

    CURLM* multi_ = nullptr;
    // Ids rise, so poll() walks the requests in the order they were started.
    std::map<unsigned long, std::shared_ptr<Request>> reqs_;
    // Exists while there are requests: start() makes it, dropHookIfIdle() removes it.
    std::unique_ptr<FrameHookHandle> hook_;
    // Starts at 1 because HttpHandle takes 0 to mean no request.
    unsigned long nextId_ = 1;
    // True while poll() works inside libcurl, false again before the user's callbacks, so a
    // request started from one of them is sent at once.
    bool polling_ = false;
};

size_t onWrite(char* data, size_t size, size_t n, void* user) {
    auto& r = *static_cast<Request*>(user);
    size_t len = size * n;
    r.lastActivity = Clock::now();
    // Checked before appending, so body stays within the limit; 0 means no limit. With a limit of
    // 1000 and 900 bytes held, 100 more are accepted and 101 abort the transfer.
    if (r.opt.maxBodyBytes && r.body.size() + len > r.opt.maxBodyBytes) {
        r.tooLarge = true;
        return 0; // aborts the transfer with CURLE_WRITE_ERROR
    }
    r.body.append(data, len);
    return len;
}

// Header contents are not kept; their arrival merely counts as activity. Returning less than the
// full length would abort the transfer.
size_t onHeader(char*, size_t size, size_t n, void* user) {
    static_cast<Request*>(user)->lastActivity = Clock::now();
    return size * n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
    // Sending a large body is not silence either.
    auto& r = *static_cast<Request*>(user);
    // libcurl also calls this when nothing moves, so only growth counts: 4096 reported twice
    // restarts the silence clock once.
    if (ulnow > r.uploaded) {
        r.uploaded = ulnow;
        r.lastActivity = Clock::now();
    }
    return 0;
}

HttpError errorFor(const Request& r, CURLcode code) {
    // errbuf starts zeroed, so an empty first character means libcurl left no message and the
    // general text for the code is used.
    std::string detail = r.errbuf[0] ? std::string(r.errbuf) : std::string(curl().easy_strerror(code));
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return {HttpErrorKind::BadUrl, detail};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return {HttpErrorKind::Connect, detail};
    case CURLE_OPERATION_TIMEDOUT:
        // `connected` is set by checkSilence(); a time-out before that is reported as a failed
        // connection.
        return {r.connected ? HttpErrorKind::Timeout : HttpErrorKind::Connect, detail};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return {HttpErrorKind::Tls, detail};
    case CURLE_FILESIZE_EXCEEDED:
        return {HttpErrorKind::TooLarge, "reply larger than the limit"};
    case CURLE_WRITE_ERROR:
        // onWrite() refusing data surfaces as a plain write error; the flag tells the size limit
        // apart from other causes.
        if (r.tooLarge) return {HttpErrorKind::TooLarge, "reply larger than the limit"};
        return {HttpErrorKind::Transport, detail};
    default:
        return {HttpErrorKind::Transport, detail};
    }
}

void Multi::checkSilence(Request& r, Clock::time_point now) {
    if (!r.connected) {
        curl_off_t pre = 0;
        // The pre-transfer time is above zero once connection and TLS handshake are done. The
        // silence clock restarts then: with an 8 s connect and a 10 s time-out, the full 10 s
        // still remain.
        if (curl().easy_getinfo(r.easy, CURLINFO_PRETRANSFER_TIME_T, &pre) == CURLE_OK && pre > 0) {
            r.connected = true;
            r.lastActivity = now;
        }
        return; // until then the connect time-out applies
    }
    if (r.opt.timeoutMs <= 0) return;
    if (now - r.lastActivity > std::chrono::milliseconds(r.opt.timeoutMs)) {
        // libcurl will post no completion message for this request once it is removed, so the
        // outcome is set here. Bytes already received still reach onChunk before onError.
        curl().multi_remove_handle(multi_, r.easy);
        r.finished = true;
        r.error = HttpError{HttpErrorKind::Timeout, "no data for " + std::to_string(r.opt.timeoutMs) + " ms"};
    }
}

// Removing the handle invalidates the message poll() is reading, hence the code passed by value. A
// 404 arrives as CURLE_OK and so ends in onComplete; the easy handle is kept to ask for that
// status.
void Multi::finish(Request& r, CURLcode code) {
    curl().multi_remove_handle(multi_, r.easy);
    r.finished = true;
    if (code != CURLE_OK) r.error = errorFor(r, code);
}

void Multi::poll() {
    if (polling_ || reqs_.empty()) return;
    polling_ = true;
    transfer();

    int left = 0;
    // Without a multi the loop is skipped, yet the ready-made failures below are still delivered.
    while (CURLMsg* msg = multi_ ? curl().multi_info_read(multi_, &left) : nullptr) {
        if (msg->msg != CURLMSG_DONE) continue;
        Request* r = nullptr;
        curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
        if (r && !r->finished) finish(*r, msg->data.result);
    }

    auto now = Clock::now();
    std::vector<std::shared_ptr<Request>> work;
    for (auto& [id, r] : reqs_) {
        if (!r->finished) checkSilence(*r, now);
        // Shared copies, so callbacks can add to or erase from reqs_ freely. Requests they start
        // are not in this list and wait for a later poll().
        if (r->finished || r->body.size() > r->delivered) work.push_back(r);
    }
    polling_ = false;

    // Callbacks run outside libcurl and may cancel or start requests; each request is
    // held while its callbacks run and skipped once cancelled.
    for (auto& r : work) {
        if (r->cancelled) continue;
        if (r->body.size() > r->delivered) {
            std::string_view chunk(r->body.data() + r->delivered, r->body.size() - r->delivered);
            // Advanced before the call, so a poll() made from inside onChunk does not deliver the
            // same bytes again.
            r->delivered = r->body.size();
            if (r->cb.onChunk) r->cb.onChunk(chunk);
            if (r->cancelled) continue;
        }
        if (!r->finished) continue;
        // Erased before the final callback, so the handle is already inactive inside it; the work
        // list keeps the request alive.
        reqs_.erase(r->id);
        r->cancelled = true; // nothing more after the final callback
        if (r->error) {
            if (r->cb.onError) r->cb.onError(*r->error);
        } else {
            HttpResponse resp;
            if (r->status)
                resp.status = *r->status;
            else
                curl().easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &resp.status);
            resp.body = std::move(r->body);
            if (r->cb.onComplete) r->cb.onComplete(resp);
        }
    }
    dropHookIfIdle();
}

HttpClient::StandIn& standInSlot() {
    static HttpClient::StandIn standIn;
    return standIn;
}

bool isSchemeAllowed(std::string_view url) {
    std::string head(url.substr(0, 8));
    for (auto& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

} // namespace

// Works byte by byte, so a multi-byte character becomes several escapes. A space becomes %20, not
// "+", and "/" (0x2F) splits into 2 and 15, giving %2F.
std::string httpPercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string httpFormEncode(const HttpForm& form) {
    std::string out;
    for (auto& [name, value] : form) {
        // Each pair writes at least "=", so out is empty just for the first. The pairs a="1 2" and
        // b="x&y" give a=1%202&b=x%26y.
        if (!out.empty()) out.push_back('&');
        out += httpPercentEncode(name);
        out.push_back('=');
        out += httpPercentEncode(value);
    }
    return out;
}

void HttpHandle::cancel() {
    if (id_) Multi::get().cancel(id_);
    id_ = 0;
}

bool HttpHandle::active() const {
    return id_ && Multi::get().active(id_);
}

HttpHandle HttpClient::get(std::string url, HttpCallbacks callbacks, HttpOptions options) {
    return send("GET", std::move(url), {}, {}, std::move(callbacks), std::move(options));
}

HttpHandle HttpClient::post(std::string url, const HttpForm& form, HttpCallbacks callbacks,
                            HttpOptions options) {
    return send("POST", std::move(url), httpFormEncode(form), "application/x-www-form-urlencoded",
                std::move(callbacks), std::move(options));
}

// Reports no failure directly: each outcome, even one known here, reaches the callbacks from a
// later poll().
HttpHandle HttpClient::send(std::string method, std::string url, std::string body, std::string contentType,
                            HttpCallbacks callbacks, HttpOptions options) {
    auto& m = Multi::get();
    auto r = std::make_shared<Request>();
    r->cb = std::move(callbacks);
    r->opt = std::move(options);
    if (const auto& standIn = standInSlot()) {
        // Known at once, delivered on a later poll like every other outcome; libcurl never sees it.
        r->finished = true;
        if (!isSchemeAllowed(url)) {
            r->error = HttpError{HttpErrorKind::BadUrl, "only http and https URLs are allowed"};
        } else if (auto answer = standIn(method, url, body)) {
            if (r->opt.maxBodyBytes && answer->body.size() > r->opt.maxBodyBytes) {
                r->error = HttpError{HttpErrorKind::TooLarge, "reply larger than the limit"};
            } else {
                r->status = answer->status;
                r->body = std::move(answer->body);
            }
        } else {
            r->error = HttpError{HttpErrorKind::Connect, "no answer"};
        }
        return HttpHandle(m.start(std::move(r)));
    }
    if (!m.ready()) {
        r->finished = true;
        r->error = HttpError{HttpErrorKind::Transport, "no HTTP library: " + m.whyNotReady()};
        return HttpHandle(m.start(std::move(r)));
    }
    r->easy = curl().easy_init();
    CURL* e = r->easy;
    // Lets poll() get from a finished easy handle back to its Request.
    curl().easy_setopt(e, CURLOPT_PRIVATE, r.get());
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, r->errbuf);
    curl().easy_setopt(e, CURLOPT_URL, url.c_str());
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // isSchemeAllowed() sees just the first URL; these two also hold libcurl to http and https
    // when it follows redirects.
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, r->opt.followRedirects ? 1L : 0L);
    curl().easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl().easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r->opt.caFile.empty()) curl().easy_setopt(e, CURLOPT_CAINFO, r->opt.caFile.c_str());
    // Without its own value the connect limit falls back to the silence limit: 0 and 5000 give
    // 5000. If neither is positive, libcurl's default stays.
    long connectMs = r->opt.connectTimeoutMs > 0 ? r->opt.connectTimeoutMs : r->opt.timeoutMs;
    if (connectMs > 0) curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    // Stops a reply whose announced length is over the limit; onWrite() catches those that
    // announce none.
    if (r->opt.maxBodyBytes)
        curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r->opt.maxBodyBytes));
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, r.get());
    curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl().easy_setopt(e, CURLOPT_HEADERDATA, r.get());
    // Progress reports are off by default, and onProgress() would not be called without this.
    curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl().easy_setopt(e, CURLOPT_XFERINFODATA, r.get());

    if (method == "GET") {
        curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        // libcurl does not copy POSTFIELDS, so the body has to live in the Request. The explicit
        // size lets it contain zero bytes.
        r->sendBody = std::move(body);
        curl().easy_setopt(e, CURLOPT_POST, 1L);
        curl().easy_setopt(e, CURLOPT_POSTFIELDS, r->sendBody.data());
        curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->sendBody.size()));
        // Other methods are sent as a POST with the verb replaced, so they carry the body too.
        if (method != "POST") curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!contentType.empty())
            r->headers = curl().slist_append(r->headers, ("Content-Type: " + contentType).c_str());
        // No "Expect: 100-continue" pause before the body.
        r->headers = curl().slist_append(r->headers, "Expect:");
    }
    for (auto& h : r->opt.headers)
        r->headers = curl().slist_append(r->headers, h.c_str());
    if (r->headers) curl().easy_setopt(e, CURLOPT_HTTPHEADER, r->headers);

    if (!isSchemeAllowed(url)) {
        // Reported on a later frame like every other outcome.
        r->finished = true;
        r->error = HttpError{HttpErrorKind::BadUrl, "only http and https URLs are allowed"};
    }
    return HttpHandle(m.start(std::move(r)));
}

void HttpClient::poll() {
    Multi::get().poll();
}

void HttpClient::wait(int maxMs) {
    Multi::get().wait(maxMs);
}

std::size_t HttpClient::inFlight() {
    return Multi::get().size();
}

// Applies to requests sent from now on; an empty function returns them to libcurl.
void HttpClient::setStandIn(StandIn standIn) {
    standInSlot() = std::move(standIn);
}

} // namespace platform
