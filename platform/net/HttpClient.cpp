#include "platform/net/HttpClient.h"

#include "platform/app/FrameHooks.h"
#include "platform/net/Curl.h"
#include "platform/net/Url.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

namespace platform {
namespace {

using detail::curl;
using Clock = std::chrono::steady_clock;

// Set once the shared multi handle is destroyed at exit: handles that are destroyed later
// (inside other static objects) then have nothing left to cancel.
bool multiGone = false;

// Stays at one address for its whole life, because libcurl holds raw pointers to it, to errbuf and
// to the bytes of sendBody. It is therefore made by make_shared and passed around by pointer.
struct Request {
    unsigned long id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpCallbacks cb;
    HttpOptions opt;
    std::string sendBody;
    std::string body;
    // Count of body bytes already given to onChunk, never more than body.size() while data
    // arrives. With 300 delivered and 500 in the buffer, the next chunk is the 200 bytes from
    // offset 300.
    std::size_t delivered = 0;
    curl_off_t uploaded = 0;
    Clock::time_point lastActivity;
    bool connected = false;
    bool tooLarge = false;
    bool finished = false; // outcome known, waiting for delivery
    // Also set just before the final callback, so it means "no further callbacks" and not just a
    // cancel by the user.
    bool cancelled = false;
    std::optional<HttpError> error;
    std::optional<long> status; // known without libcurl (an answer of the stand-in)
    char errbuf[CURL_ERROR_SIZE] = {};

    ~Request() {
        // The easy handle goes first, since it still refers to the header list, which libcurl does
        // not copy.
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

    // Requests still open at exit are dropped without a callback. The order matters: easy handles
    // leave the multi handle, then clear() frees them, then the multi handle goes, and libcurl's
    // global state last.
    ~Multi() {
        multiGone = true;
        if (!multi_) return;
        for (auto& [id, r] : reqs_)
            if (r->easy) curl().multi_remove_handle(multi_, r->easy);
        reqs_.clear();
        curl().multi_cleanup(multi_);
        curl().global_cleanup();
    }

    unsigned long start(std::shared_ptr<Request> r) {
        r->id = nextId_++;
        r->lastActivity = Clock::now();
        if (!r->finished && curl().multi_add_handle(multi_, r->easy) != CURLM_OK) {
            r->finished = true;
            r->error = HttpError{HttpErrorKind::Transport, "could not start the request"};
        }
        // Read before the move below, after which r is empty.
        const bool started = !r->finished;
        reqs_.emplace(r->id, std::move(r));
        if (!hook_)
            hook_ = std::make_unique<FrameHookHandle>(FramePhase::Network, [] { Multi::get().poll(); });
        // Connect and send now: a reply that comes back before the next frame is delivered
        // then. Nothing is called from here; libcurl only fills the request's buffers.
        if (started && !polling_) transfer();
        // r has been moved from, so its id is worked out again from the counter, which nothing has
        // advanced since.
        return nextId_ - 1;
    }

    void cancel(unsigned long id) {
        auto it = reqs_.find(id);
        if (it == reqs_.end()) return;
        // This copy keeps the request alive past the erase. poll() may hold it in its work list
        // too, and there the cancelled flag makes it skip the remaining callbacks.
        auto r = it->second;
        r->cancelled = true;
        if (r->easy) curl().multi_remove_handle(multi_, r->easy);
        reqs_.erase(it);
        dropHookIfIdle();
    }

    bool active(unsigned long id) const { return reqs_.count(id) != 0; }
    std::size_t size() const { return reqs_.size(); }

    // Unlike multi_wait, multi_poll also sleeps when libcurl has no socket to watch yet, so a loop
    // of wait() and poll() does not spin during name resolution.
    void wait(int ms) {
        if (reqs_.empty() || !multi_) return;
        curl().multi_poll(multi_, nullptr, 0, ms, nullptr);
    }

    void poll();
    bool ready() const { return multi_ != nullptr; }
    // The error text is empty when the library was opened but multi_init gave no handle, hence the
    // general wording for that case.
    std::string whyNotReady() const { return curl().error.empty() ? "libcurl did not start" : curl().error; }

private:
    Multi() {
        // Make sure the hook registry is built before this object, so that it outlives it at exit.
        FrameHooks::remove(FrameHooks::add(FramePhase::Network, [] {}));
        // This also completes the CurlApi static before this constructor ends, so that it is
        // destroyed after this object and ~Multi can still call through it.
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
        // Repeating lets a reply of several steps advance within one frame. The cap keeps a fast
        // sender from holding the frame; what is left waits for the next poll().
        for (int round = 0; round < 8; ++round) {
            curl().multi_perform(multi_, &running);
            int ready = 0;
            if (running == 0 || curl().multi_wait(multi_, nullptr, 0, 0, &ready) != CURLM_OK || ready == 0)
                break;
        }
    }
    void finish(Request& r, CURLcode code);

    CURLM* multi_ = nullptr;
    // Ordered by id, so poll() delivers in the order the requests were started. A finished request
    // stays here until its final callback is due.
    std::map<unsigned long, std::shared_ptr<Request>> reqs_;
    std::unique_ptr<FrameHookHandle> hook_;
    // Starts at 1 because an HttpHandle uses 0 for "no request".
    unsigned long nextId_ = 1;
    bool polling_ = false;
};

size_t onWrite(char* data, size_t size, size_t n, void* user) {
    auto& r = *static_cast<Request*>(user);
    size_t len = size * n;
    r.lastActivity = Clock::now();
    // The piece that would cross the limit is dropped whole: with a limit of 1000 and 900 bytes
    // held, a piece of 200 is refused and the body stays at 900. A limit of 0 turns the check off.
    if (r.opt.maxBodyBytes && r.body.size() + len > r.opt.maxBodyBytes) {
        r.tooLarge = true;
        return 0; // aborts the transfer with CURLE_WRITE_ERROR
    }
    r.body.append(data, len);
    return len;
}

size_t onHeader(char*, size_t size, size_t n, void* user) {
    static_cast<Request*>(user)->lastActivity = Clock::now();
    // Any other count than the one received would make libcurl abort the transfer.
    return size * n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
    // Sending a large body is not silence either.
    auto& r = *static_cast<Request*>(user);
    // libcurl calls this regularly even when nothing moves, so only a grown upload count is taken
    // as activity. A non-zero return would abort the transfer.
    if (ulnow > r.uploaded) {
        r.uploaded = ulnow;
        r.lastActivity = Clock::now();
    }
    return 0;
}

HttpError errorFor(const Request& r, CURLcode code) {
    // errbuf has the more specific text but may be left empty, and then the general text for the
    // code is used.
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
        // The same libcurl code covers both phases; before the connection is up it counts as a
        // failure to connect.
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
        // onWrite causes this code itself when the body grows too large, and the flag tells that
        // from other write errors.
        if (r.tooLarge) return {HttpErrorKind::TooLarge, "reply larger than the limit"};
        return {HttpErrorKind::Transport, detail};
    default:
        return {HttpErrorKind::Transport, detail};
    }
}

void Multi::checkSilence(Request& r, Clock::time_point now) {
    if (!r.connected) {
        curl_off_t pre = 0;
        // The pre-transfer time stays 0 until connecting and the TLS handshake are done. The
        // silence clock restarts here, so a connection that took 4000 ms uses up none of a 5000 ms
        // limit.
        if (curl().easy_getinfo(r.easy, CURLINFO_PRETRANSFER_TIME_T, &pre) == CURLE_OK && pre > 0) {
            r.connected = true;
            r.lastActivity = now;
        }
        return; // until then the connect time-out applies
    }
    if (r.opt.timeoutMs <= 0) return;
    if (now - r.lastActivity > std::chrono::milliseconds(r.opt.timeoutMs)) {
        // libcurl will not report a result for a handle taken out here, so the outcome is recorded
        // by hand and delivered in the same poll().
        curl().multi_remove_handle(multi_, r.easy);
        r.finished = true;
        r.error = HttpError{HttpErrorKind::Timeout, "no data for " + std::to_string(r.opt.timeoutMs) + " ms"};
    }
}

void Multi::finish(Request& r, CURLcode code) {
    // Only the link to the multi handle is cut. The easy handle lives on with the request, as
    // poll() still asks it for the status code.
    curl().multi_remove_handle(multi_, r.easy);
    r.finished = true;
    if (code != CURLE_OK) r.error = errorFor(r, code);
}

void Multi::poll() {
    if (polling_ || reqs_.empty()) return;
    polling_ = true;
    transfer();

    int left = 0;
    while (CURLMsg* msg = multi_ ? curl().multi_info_read(multi_, &left) : nullptr) {
        if (msg->msg != CURLMSG_DONE) continue;
        Request* r = nullptr;
        curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
        // The result is passed by value because msg is no longer valid once finish() has removed
        // the handle.
        if (r && !r->finished) finish(*r, msg->data.result);
    }

    auto now = Clock::now();
    // The callbacks work from this list and not from reqs_, since they may add or erase entries
    // there and so upset a running iteration.
    std::vector<std::shared_ptr<Request>> work;
    for (auto& [id, r] : reqs_) {
        if (!r->finished) checkSilence(*r, now);
        if (r->finished || r->body.size() > r->delivered) work.push_back(r);
    }
    polling_ = false;

    // Callbacks run outside libcurl and may cancel or start requests; each request is
    // held while its callbacks run and skipped once cancelled.
    for (auto& r : work) {
        if (r->cancelled) continue;
        if (r->body.size() > r->delivered) {
            std::string_view chunk(r->body.data() + r->delivered, r->body.size() - r->delivered);
            // Moved forward before the callback, so a poll() made from inside onChunk does not
            // deliver the same bytes again.
            r->delivered = r->body.size();
            if (r->cb.onChunk) r->cb.onChunk(chunk);
            if (r->cancelled) continue;
        }
        if (!r->finished) continue;
        // Taken out before the final callback, so that active() is already false inside it. The
        // work list keeps the request alive meanwhile.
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
            // The whole body is handed over, including the parts that onChunk has already seen.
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

// Why `url` may not be requested, or "" when it may: only http and https, through the one URL parser.
std::string refusal(std::string_view url) {
    std::string why;
    auto parsed = parseUrl(url, &why);
    if (parsed && parsed->scheme == "file") return "only http and https URLs are allowed";
    return parsed ? std::string() : why;
}

// Tests: an option that libcurl is taken to refuse (0: none).
int gRefusedOption = 0;

// Sets libcurl's options one after the other and keeps the first it refuses: a request whose
// options did not all take (an older or differently built library) is not sent.
class Options {
public:
    explicit Options(CURL* easy) : easy_(easy) {}
    // easy_setopt is variadic and converts nothing, so T must be exactly the type the option
    // reads: long (hence 1L), curl_off_t or a pointer. Taking the value by copy turns arrays and
    // functions into pointers.
    template <class T> void set(CURLoption option, const char* name, T value) {
        if (!failed_.empty()) return;
        CURLcode rc =
            option == gRefusedOption ? CURLE_UNKNOWN_OPTION : curl().easy_setopt(easy_, option, value);
        if (rc != CURLE_OK)
            failed_ = std::string("libcurl refused ") + name + ": " + curl().easy_strerror(rc);
    }
    const std::string& failed() const { return failed_; }

private:
    CURL* easy_;
    std::string failed_;
};

} // namespace

std::string httpPercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Bytes are taken as unsigned so that those from 0x80 up give a valid index into hex. "é" in
    // UTF-8 (C3 A9) becomes "%C3%A9", and a space becomes "%20", not "+".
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
        // A written field leaves at least "=" behind, so the test also holds after an empty one:
        // ("", "") and ("a", "1 2") give "=&a=1%202".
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

HttpHandle HttpClient::send(std::string method, std::string url, std::string body, std::string contentType,
                            HttpCallbacks callbacks, HttpOptions options) {
    auto& m = Multi::get();
    auto r = std::make_shared<Request>();
    r->cb = std::move(callbacks);
    r->opt = std::move(options);
    // Every outcome, a refusal too, is reported on a later frame.
    auto refuse = [&](HttpErrorKind kind, std::string why) {
        r->finished = true;
        r->error = HttpError{kind, std::move(why)};
        return HttpHandle(m.start(std::move(r)));
    };
    if (!m.ready()) return refuse(HttpErrorKind::Transport, "no HTTP library: " + m.whyNotReady());
    if (std::string why = refusal(url); !why.empty()) return refuse(HttpErrorKind::BadUrl, why);
    if (const auto& standIn = standInSlot()) {
        // Known at once, delivered on a later poll like every other outcome; libcurl never sees it.
        auto answer = standIn(method, url, body);
        if (!answer) return refuse(HttpErrorKind::Connect, "no answer");
        if (r->opt.maxBodyBytes && answer->body.size() > r->opt.maxBodyBytes)
            return refuse(HttpErrorKind::TooLarge, "reply larger than the limit");
        r->finished = true;
        r->status = answer->status;
        r->body = std::move(answer->body);
        return HttpHandle(m.start(std::move(r)));
    }
    r->easy = curl().easy_init();
    if (!r->easy) return refuse(HttpErrorKind::Transport, "libcurl could not make a request");
    Options o(r->easy);
#define DRAVIK_SET(option, value) o.set(option, #option, value)
    // Lets poll() get from libcurl's message back to the request.
    DRAVIK_SET(CURLOPT_PRIVATE, r.get());
    DRAVIK_SET(CURLOPT_ERRORBUFFER, r->errbuf);
    DRAVIK_SET(CURLOPT_URL, url.c_str());
    DRAVIK_SET(CURLOPT_NOSIGNAL, 1L);
    DRAVIK_SET(CURLOPT_PROTOCOLS_STR, "http,https");
    DRAVIK_SET(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    DRAVIK_SET(CURLOPT_FOLLOWLOCATION, r->opt.followRedirects ? 1L : 0L);
    DRAVIK_SET(CURLOPT_MAXREDIRS, 5L);
    DRAVIK_SET(CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    DRAVIK_SET(CURLOPT_ACCEPT_ENCODING, "");
    DRAVIK_SET(CURLOPT_SSL_VERIFYPEER, 1L);
    DRAVIK_SET(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r->opt.caFile.empty()) DRAVIK_SET(CURLOPT_CAINFO, r->opt.caFile.c_str());
    // With connectTimeoutMs 0 and timeoutMs 5000 connecting may take 5000 ms. With both 0 the
    // option is left unset and libcurl's own default applies.
    long connectMs = r->opt.connectTimeoutMs > 0 ? r->opt.connectTimeoutMs : r->opt.timeoutMs;
    if (connectMs > 0) DRAVIK_SET(CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    // Stops a reply whose announced length is too big before its body is read; onWrite catches
    // those that announce none.
    if (r->opt.maxBodyBytes)
        DRAVIK_SET(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r->opt.maxBodyBytes));
    DRAVIK_SET(CURLOPT_WRITEFUNCTION, onWrite);
    DRAVIK_SET(CURLOPT_WRITEDATA, r.get());
    DRAVIK_SET(CURLOPT_HEADERFUNCTION, onHeader);
    DRAVIK_SET(CURLOPT_HEADERDATA, r.get());
    // libcurl calls the progress function only when this is switched off.
    DRAVIK_SET(CURLOPT_NOPROGRESS, 0L);
    DRAVIK_SET(CURLOPT_XFERINFOFUNCTION, onProgress);
    DRAVIK_SET(CURLOPT_XFERINFODATA, r.get());

    if (method == "GET") {
        DRAVIK_SET(CURLOPT_HTTPGET, 1L);
    } else {
        // libcurl copies the URL and other strings but not POSTFIELDS, so the body must live in
        // the request. Its size is given separately, so zero bytes inside it are sent too.
        r->sendBody = std::move(body);
        DRAVIK_SET(CURLOPT_POST, 1L);
        DRAVIK_SET(CURLOPT_POSTFIELDS, r->sendBody.data());
        DRAVIK_SET(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->sendBody.size()));
        // Replaces just the method word; a "PUT" is otherwise sent like a POST.
        if (method != "POST") DRAVIK_SET(CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!contentType.empty())
            r->headers = curl().slist_append(r->headers, ("Content-Type: " + contentType).c_str());
        // No "Expect: 100-continue" pause before the body.
        r->headers = curl().slist_append(r->headers, "Expect:");
    }
    for (auto& h : r->opt.headers)
        r->headers = curl().slist_append(r->headers, h.c_str());
    if (r->headers) DRAVIK_SET(CURLOPT_HTTPHEADER, r->headers);
#undef DRAVIK_SET
    if (!o.failed().empty()) return refuse(HttpErrorKind::Transport, o.failed());
    return HttpHandle(m.start(std::move(r)));
}

void HttpClient::poll() {
    Multi::get().poll();
}

// Delivers nothing itself; a poll() has to follow.
void HttpClient::wait(int maxMs) {
    Multi::get().wait(maxMs);
}

// Counts finished requests too, refusals included, until poll() delivers them.
std::size_t HttpClient::inFlight() {
    return Multi::get().size();
}

void HttpClient::setStandIn(StandIn standIn) {
    standInSlot() = std::move(standIn);
}

void HttpClient::refuseOptionForTests(int option) {
    gRefusedOption = option;
}

} // namespace platform
