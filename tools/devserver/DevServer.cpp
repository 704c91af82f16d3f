/*
 * Runs a local game server, an asset host and, when built in and enabled, table servers, all on
 * one io_context with one background thread. A request is parsed and recorded, then matched with a
 * queued fault; answer() waits out any delay and sends either the fault or the normal reply. Fault
 * queues, remembered bodies, records and the announced version are shared with the calling threads
 * under one mutex. start() opens the listeners before it starts the thread; stop() closes them on
 * that thread, joins it and only then destroys the servers.
 */
#include "devserver/DevServer.h"

#include "devserver/AssetHost.h"
#include "devserver/Http.h"

#if DEVSERVER_HAS_TABLES
#include "devserver/table/TableServer.h"
#endif

#include <charconv>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <asio.hpp>

namespace devserver {

using nlohmann::json;

namespace {

constexpr std::string_view kServletPath = "/vantaro/TeenpattiClientServlet";
constexpr std::string_view kArchivePath = "/update/Dravik_main.zip";

// An unreadable file and an empty one both give an empty string; ok tells them apart. Binary mode
// keeps the archive's bytes unchanged.
std::string readFile(const std::filesystem::path& p, bool* ok = nullptr) {
    std::ifstream in(p, std::ios::binary);
    if (ok) *ok = static_cast<bool>(in);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string trimmed(std::string s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The "version" of the installed module's config.xml, or "0".
std::string installedVersion(const std::filesystem::path& dir) {
    std::string xml = readFile(dir / "assets" / "Dravik_main" / "config.xml");
    size_t b = xml.find("<version>");
    size_t e = xml.find("</version>");
    // Looks for the first pair of tags in plain text, without parsing the XML; a closing tag ahead
    // of the opening one counts as not found. The 9 below is the length of "<version>", so
    // "<version> 12 </version>" yields "12".
    if (b == std::string::npos || e == std::string::npos || e < b) return "0";
    std::string v = trimmed(xml.substr(b + 9, e - b - 9));
    return v.empty() ? "0" : v;
}

// A version that is a number as a whole goes out as a JSON number, anything else as a string. "12"
// becomes 12, "1.5" becomes 1.5, and "1.2.3" stays text because parsing stops at the second dot.
json versionValue(const std::string& v) {
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec != std::errc() || p != v.data() + v.size()) return v;
    // A dot or exponent keeps the value a floating-point number, so "1.0" is not reduced to the
    // integer 1.
    if (d == static_cast<double>(static_cast<int64_t>(d)) && v.find_first_of(".eE") == std::string::npos)
        return static_cast<int64_t>(d);
    return d;
}

} // namespace

// Reads kind, an optional argument after a colon and an optional count after a star. "refuse:no*3"
// gives a refusal with data "no" for three requests. Unknown kinds, arguments where none belong
// and bad numbers give nullopt.
std::optional<Fault> parseFault(std::string_view spec) {
    Fault f;
    if (size_t star = spec.rfind('*'); star != std::string_view::npos) {
        std::string_view count = spec.substr(star + 1);
        // The star counts as a repeat mark only when digits alone follow; otherwise it stays in
        // the argument, so a reply's JSON text may contain one.
        if (!count.empty() && count.find_first_not_of("0123456789") == std::string_view::npos) {
            int n = 0;
            auto [p, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
            // from_chars reports a number too large for int, so an overflowing count is rejected
            // like a count of 0.
            if (ec != std::errc() || n <= 0) return std::nullopt;
            f.times = n;
            spec = spec.substr(0, star);
        }
    }
    // Splits at the first colon, which leaves later colons to the argument, as in reply:{"a":1}.
    std::string_view kind = spec.substr(0, spec.find(':'));
    std::string_view arg =
        spec.find(':') == std::string_view::npos ? std::string_view{} : spec.substr(spec.find(':') + 1);
    if (kind == "refuse") {
        f.kind = Fault::Kind::Refuse;
        if (!arg.empty()) f.data = std::string(arg);
    } else if (kind == "reply") {
        f.kind = Fault::Kind::Reply;
        // With exceptions switched off, bad JSON comes back as a discarded value, which also
        // covers a reply without an argument.
        f.data = json::parse(arg, nullptr, false);
        if (f.data.is_discarded()) return std::nullopt;
    } else if (kind == "delay") {
        int ms = 0;
        auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), ms);
        if (ec != std::errc() || p != arg.data() + arg.size() || ms < 0) return std::nullopt;
        // The kind keeps its default here; just the wait is set.
        f.delay = std::chrono::milliseconds(ms);
    } else if (kind == "notjson" && arg.empty()) {
        f.kind = Fault::Kind::NotJson;
    } else if (kind == "empty" && arg.empty()) {
        f.kind = Fault::Kind::Empty;
    } else if (kind == "drop" && (arg.empty() || arg == "repeats")) {
        f.kind = Fault::Kind::Drop;
        // With repeats, handleGame also remembers the dropped body and drops an identical resend.
        f.repeats = !arg.empty();
    } else if (kind == "notfound" && arg.empty()) {
        f.kind = Fault::Kind::NotFound;
    } else if (kind == "short" && arg.empty()) {
        f.kind = Fault::Kind::Truncated;
    } else {
        return std::nullopt;
    }
    return f;
}

using FaultQueues = std::map<std::string, std::deque<Fault>>;

// Holds the state behind DevServer. The request handlers and timers run on the io thread while
// DevServer's own methods are called from other threads, so whatever both touch needs the mutex.
// It lives behind a unique_ptr, so the pointers captured by the callbacks stay valid when the
// owner moves.
class DevServer::Impl {
public:
    explicit Impl(DevServerOptions o)
        : options(std::move(o)), settings(Settings::load(options.installDir)),
          store(options.store, options.clock, options.stateFile), servlet(store), assets(options.installDir) {
        servlet.updateDescription = [this] { return updateDescription(); };
    }

    void log(const std::string& line) {
        if (options.log) options.log(line);
    }

    json updateDescription() {
        std::string version;
        {
            // Held just for the version; the signature file is read and the log called without it,
            // so neither blocks other threads.
            std::lock_guard lock(mutex);
            version = announcedVersion();
        }
        bool ok = false;
        std::string sig = trimmed(readFile(options.installDir / "Dravik_main.zip.sig", &ok));
        if (!ok) log("game: no Dravik_main.zip.sig in the install tree; the update cannot verify");
        return {{"main", {{"ver", versionValue(version)}, {"url", archiveUrl()}, {"sig", sig}}}};
    }

    // The caller must hold the mutex, since setUpdateVersion may change the option at the same
    // time; the mutex is not recursive, so it cannot be taken here. Without an override,
    // config.xml is read again on each call, and a newly installed version shows at once.
    std::string announcedVersion() const {
        return options.updateVersion ? *options.updateVersion : installedVersion(options.installDir);
    }

    // Needs the game server to exist, so it is valid between start() and stop(). The port is asked
    // of the server because the configured one may differ.
    std::string archiveUrl() const {
        return "http://127.0.0.1:" + std::to_string(game->port()) + std::string(kArchivePath);
    }

    // The fault for the next request of this method (or file), used up by one: the first of its
    // queue, which gives way to the next once its count is used up.
    std::optional<Fault> takeFault(FaultQueues& from, const std::string& key) {
        std::lock_guard lock(mutex);
        auto it = from.find(key);
        if (it == from.end() || it->second.empty()) return std::nullopt;
        Fault& first = it->second.front();
        // The copy is taken before the count drops, because pop_front() destroys the entry. With
        // times 2 the first request lowers it to 1 and the second to 0, which removes it; a count
        // of 0 or less stays until cleared or replaced.
        Fault f = first;
        if (first.times > 0 && --first.times == 0) it->second.pop_front();
        if (it->second.empty()) from.erase(it);
        return f;
    }

    void record(RecordedRequest r) {
        {
            std::lock_guard lock(mutex);
            recorded.push_back(std::move(r));
        }
        // The waiter is woken after the lock is released, so it does not wake just to block on the
        // mutex.
        recordedChanged.notify_all();
    }

    // Runs answer after the fault's delay (on the io thread), or drops the connection when the server
    // stops first.
    void later(std::chrono::milliseconds delay, std::function<void()> answer, HttpResponder respond) {
        // Without a delay the answer runs at once, within the request handler.
        if (delay.count() <= 0) {
            answer();
            return;
        }
        auto timer = std::make_shared<asio::steady_timer>(io, delay);
        // The set lets stop() find the pending timers; the handler holds its own pointer, so the
        // timer outlives its removal from the set.
        timers.insert(timer);
        timer->async_wait([this, timer, answer = std::move(answer), respond](std::error_code ec) {
            timers.erase(timer);
            // An error here means the wait was cancelled, which stop() does. The connection is
            // dropped without running answer, so the request has no effect on the store.
            if (ec) {
                HttpResponse dropped;
                dropped.drop = true;
                respond(std::move(dropped));
                return;
            }
            answer();
        });
    }

    // Builds the reply for the kinds that replace the normal one. Refuse and Reply differ in the
    // status field, 1 and 0, and carry the fault's data; both keep the default HTTP status.
    static HttpResponse faultResponse(const Fault& f) {
        HttpResponse r;
        switch (f.kind) {
        case Fault::Kind::Refuse:
        case Fault::Kind::Reply:
            // The replace handler swaps invalid UTF-8 for a substitute character; by default
            // dump() would throw on it.
            r.body = json{{"status", f.kind == Fault::Kind::Reply ? 0 : 1}, {"data", f.data}}.dump(
                -1, ' ', false, json::error_handler_t::replace);
            break;
        case Fault::Kind::NotJson:
            r.status = 500;
            r.contentType = "text/html";
            r.body = "<html><head><title>500 Internal Server Error</title></head><body><h1>Internal Server "
                     "Error</h1></body></html>";
            break;
        case Fault::Kind::Empty:
            break;
        case Fault::Kind::Drop:
            r.drop = true;
            break;
        case Fault::Kind::NotFound:
            r.status = 404;
            r.contentType = "text/plain";
            r.body = "not found\n";
            break;
        // answer() sends these two kinds through normal() instead, so they do not get here.
        case Fault::Kind::Answer:
        case Fault::Kind::Truncated:
            break;
        }
        return r;
    }

    // Answers with normal(), or with the fault in its place, after the fault's delay.
    void answer(const std::optional<Fault>& fault, const std::string& what,
                std::function<HttpResponse()> normal, HttpResponder respond) {
        // Captures by value, because a delayed answer runs after the handler that made it has
        // returned.
        auto run = [this, fault, what, normal = std::move(normal), respond] {
            const bool replaced =
                fault && fault->kind != Fault::Kind::Answer && fault->kind != Fault::Kind::Truncated;
            if (replaced) log(what + " -> fault");
            // normal() runs after the delay, and not at all when a fault replaces it: a refused or
            // dropped call does not reach the servlet and changes nothing there.
            HttpResponse r = replaced ? faultResponse(*fault) : normal();
            if (fault && fault->kind == Fault::Kind::Truncated) {
                log(what + " -> cut short");
                // The full reply is built first, with its side effects, and then marked to be cut
                // off on sending.
                r.cutShort = true;
            }
            respond(std::move(r));
        };
        // respond goes in twice: run uses its copy for the answer, later() uses this one if the
        // wait is cancelled.
        later(fault ? fault->delay : std::chrono::milliseconds(0), std::move(run), respond);
    }

    void handleGame(const HttpRequest& req, HttpResponder respond) {
        RecordedRequest rec;
        rec.server = "game";
        rec.httpMethod = req.method;
        rec.path = req.path;
        rec.body = req.body;
        // The parameters come from the body of a POST and from the query string for other methods.
        rec.form = parseForm(req.method == "POST" ? std::string_view(req.body) : std::string_view(req.query));

        if (req.path == kArchivePath) {
            record(rec);
            // The archive shares the queues of the method names under a reserved key, so setFault
            // and clearFault work for it as well.
            answer(
                takeFault(faults, std::string(kArchiveFault)), "game: archive",
                [this] {
                    bool ok = false;
                    HttpResponse r;
                    r.body = readFile(options.installDir / "Dravik_main.zip", &ok);
                    r.contentType = ok ? "application/zip" : "text/plain";
                    r.status = ok ? 200 : 404;
                    if (!ok) r.body = "no update archive\n";
                    log("game: archive -> " + std::to_string(r.status) + " (" +
                        std::to_string(r.body.size()) + " bytes)");
                    return r;
                },
                respond);
            return;
        }
        // Other paths are recorded but use up no fault.
        if (req.path != kServletPath) {
            record(rec);
            log("game: " + req.method + " " + req.path + " -> 404");
            respond(HttpResponse{404, "text/plain", "not found\n"});
            return;
        }

        // The first non-empty value of a repeated field wins: methodName=a&methodName=b gives a.
        for (const auto& [k, v] : rec.form) {
            if (k == "methodName" && rec.methodName.empty())
                rec.methodName = v;
            else if (k == "datas" && rec.datas.empty())
                rec.datas = v;
            else if (k == "sign" && rec.sign.empty())
                rec.sign = v;
            else if (k == "cache" && rec.cache.empty())
                rec.cache = v;
        }
        // The signature covers the datas text exactly as received, before any JSON parsing; an
        // absent or empty sign counts as wrong. The result is stored with the record and enforced
        // further down.
        rec.signOk =
            !rec.sign.empty() && rec.sign == requestSignature(rec.datas, "", settings.requestSigningKey);
        // Copied out because rec is moved into the list of records just below.
        std::string method = rec.methodName, datas = rec.datas;
        bool signOk = rec.signOk;
        record(std::move(rec));

        std::optional<Fault> fault;
        {
            std::lock_guard lock(mutex);
            // A resend is recognised by method and identical body and takes nothing from the
            // queue. With drop:repeats*1, body A is dropped and remembered, A sent again is
            // dropped too, and a different body B is answered and makes the server forget A.
            if (auto it = droppedBodies.find(method); it != droppedBodies.end() && it->second == req.body)
                fault = Fault::drop(); // the client's own resend of a dropped request
        }
        if (!fault) {
            // takeFault locks the mutex itself, so the lock here is taken after it; the other
            // order would deadlock.
            fault = takeFault(faults, method);
            std::lock_guard lock(mutex);
            if (fault && fault->kind == Fault::Kind::Drop && fault->repeats)
                droppedBodies[method] = req.body;
            else
                droppedBodies.erase(method);
        }
        answer(
            fault, "game: " + method,
            [this, method, datas, signOk] {
                json reply;
                // Parsed without exceptions: broken JSON gives a discarded value, which fails the
                // object test below and is refused like a list or a bare number.
                json parsed = json::parse(datas, nullptr, false);
                if (method.empty())
                    reply = GameServlet::refuse("Missing method name");
                else if (!signOk)
                    reply = GameServlet::refuse("Invalid request signature");
                else if (!parsed.is_object())
                    reply = GameServlet::refuse("Bad request data");
                else {
                    try {
                        reply = servlet.call(method, parsed);
                    } catch (const std::exception& e) {
                        // A failing servlet call turns into a refusal with a neutral text, while
                        // the cause goes to the log; the exception does not travel on into the io
                        // thread.
                        log(std::string("game: ") + method + " failed: " + e.what());
                        reply = GameServlet::refuse("Server error, please try again");
                    }
                }
                log("game: " + method + " -> status " + reply["status"].dump());
                // Refusals also go out with HTTP 200; the client has to read the status field in
                // the JSON.
                return HttpResponse{200, "application/json;charset=UTF-8",
                                    reply.dump(-1, ' ', false, json::error_handler_t::replace)};
            },
            respond);
    }

    void handleAssets(const HttpRequest& req, HttpResponder respond) {
        RecordedRequest rec;
        rec.server = "assets";
        rec.httpMethod = req.method;
        rec.path = req.path;
        record(std::move(rec));
        std::string_view path = req.path;
        // Faults are keyed by the path below the prefix: /Dravik/avatars/a1.png becomes
        // "avatars/a1.png". A path without the prefix is used whole.
        std::string file(path.substr(0, AssetHost::kPrefix.size()) == AssetHost::kPrefix
                             ? path.substr(AssetHost::kPrefix.size())
                             : path);
        std::string what = "assets: " + req.method + " " + req.path;
        answer(
            takeFault(assetFaults, file), what,
            [this, req, what] {
                HttpResponse r = assets.serve(req);
                log(what + " -> " + std::to_string(r.status));
                return r;
            },
            respond);
    }

    std::string avatarUrl(size_t index) const {
        // Empty for an index past the last picture and while the asset host is not running;
        // start() relies on this when it sets the bots' pictures.
        if (index >= assets.avatars().size() || !assetServer) return {};
        return "http://127.0.0.1:" + std::to_string(assetServer->port()) + std::string(AssetHost::kPrefix) +
               std::string(AssetHost::kAvatarFolder) + assets.avatars()[index].name;
    }

    // Members are built in the order declared here, so options must stay ahead of settings, store
    // and assets, which read from it, and store ahead of servlet.
    DevServerOptions options;
    Settings settings;
    Store store;
    GameServlet servlet;
    AssetHost assets;

    // Declared ahead of the servers so that it is destroyed after them, as they are built on it.
    asio::io_context io;
    // While this guard exists, io.run() does not return for lack of work.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    std::unique_ptr<HttpServer> game;
    std::unique_ptr<HttpServer> assetServer;
#if DEVSERVER_HAS_TABLES
    std::vector<std::unique_ptr<TableServer>> tables;
#endif
    std::array<uint16_t, 4> tablePorts{};
    std::set<std::shared_ptr<asio::steady_timer>> timers; // io thread only
    bool started = false;

    mutable std::mutex mutex; // faults, records, version
    mutable std::condition_variable recordedChanged;
    FaultQueues faults;                               // by method name (and the archive)
    FaultQueues assetFaults;                          // by file under /Dravik/
    std::map<std::string, std::string> droppedBodies; // by method: the last request dropped with repeats
    std::vector<RecordedRequest> recorded;
};

DevServer::DevServer(DevServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DevServer::~DevServer() {
    // The thread has to be joined before its std::thread is destroyed, or the program would
    // terminate; without a running server this does nothing.
    stop();
}

// A second call while running has no effect. No handler can run yet while the servers and tables
// are being set up, because the thread starts last.
void DevServer::start() {
    Impl& m = *impl_;
    if (m.started) return;
    // A taken port names itself, so the user knows which option to change.
    auto listen = [](const char* what, uint16_t port, auto make) {
        try {
            return make();
        } catch (const std::system_error& e) {
            throw std::system_error(e.code(), std::string("cannot listen on 127.0.0.1:") +
                                                  std::to_string(port) + " for the " + what);
        }
    };
    m.game = listen("game server", m.options.httpPort, [&] {
        return std::make_unique<HttpServer>(
            m.io, m.options.httpPort,
            [&m](const HttpRequest& r, HttpResponder respond) { m.handleGame(r, std::move(respond)); });
    });
    // Opened before the tables, because the bots' picture addresses below need its port.
    m.assetServer = listen("asset host", m.options.assetPort, [&] {
        return std::make_unique<HttpServer>(
            m.io, m.options.assetPort,
            [&m](const HttpRequest& r, HttpResponder respond) { m.handleAssets(r, std::move(respond)); });
    });
    if (m.options.tables) {
#if DEVSERVER_HAS_TABLES
        std::vector<RoomConfig> configs = standardRooms(m.options.bots);
        // Pairs table settings with the servlet's rooms by position and stops at the shorter list.
        // tablePorts has four entries, so there must be no more than four pairs.
        for (size_t i = 0; i < configs.size() && i < m.servlet.rooms.size(); ++i) {
            RoomInfo& room = m.servlet.rooms[i];
            RoomConfig& c = configs[i];
            // Id and stake go from the table to the room list and the name goes the other way, so
            // the lobby and the table describe the same room.
            room.id = c.roomId;
            c.roomName = room.name;
            room.baseStake = c.baseStake;
            c.turnTimeoutSeconds = m.options.turnTimeoutSeconds;
            c.timeScale = m.options.tableTimeScale;
            // A base port of 9000 gives 9000, 9001 and so on. A base of 0 stays 0 for each table,
            // so the system picks a free port.
            c.port = m.options.tablePort == 0 ? 0 : static_cast<uint16_t>(m.options.tablePort + i);
            // Each table gets its own seed, yet a run can be repeated: seed 7 gives 7, 8, 9 and so
            // on.
            if (m.options.seed) c.seed = *m.options.seed + static_cast<uint32_t>(i);
            if (auto f = m.options.tableFaults.find(c.roomId); f != m.options.tableFaults.end())
                c.fault = f->second;
            if (m.options.botAvatar) {
                c.botPictureHead = m.avatarUrl(*m.options.botAvatar);
                // The query makes the address different for each room; the asset host ignores it
                // and serves the same picture.
                if (!c.botPictureHead.empty()) c.botPictureHead += "?room=" + c.roomId + "&bot=1";
            }
            c.log = [&m](std::string_view line) { m.log(std::string(line)); }; // names its table
            m.tables.push_back(listen("table server", c.port,
                                      [&] { return std::make_unique<TableServer>(m.io, c, m.store); }));
            // Reads back the port really opened, which matters when 0 was asked for, and passes it
            // to the room list.
            room.port = m.tables.back()->port();
            m.tablePorts[i] = room.port;
        }
#endif
    }
    // The guard is in place before the thread starts, so run() cannot return early.
    m.work.emplace(asio::make_work_guard(m.io));
    m.thread = std::thread([&m] { m.io.run(); });
    m.started = true;
}

// Must be called from a thread other than the io thread, which would otherwise wait for itself in
// join(). Without a running server it does nothing.
void DevServer::stop() {
    Impl& m = *impl_;
    if (!m.started) return;
    m.started = false;
    // Closing is posted, because the servers and the timer set belong to the io thread.
    asio::post(m.io, [&m] {
        m.game->stop();
        m.assetServer->stop();
#if DEVSERVER_HAS_TABLES
        for (auto& t : m.tables)
            t->stop();
#endif
        // cancel() queues the handlers instead of running them here, so they do not erase from the
        // set during this loop; each then drops its connection.
        for (auto& t : m.timers)
            t->cancel();
    });
    // Once the guard is gone, run() finishes the queued handlers, the close above among them, and
    // returns, which lets join() complete.
    m.work.reset();
    m.thread.join();
#if DEVSERVER_HAS_TABLES
    // Destroyed after the join, when no handler can use them any more. Resetting the two HTTP
    // servers makes their ports read as 0 again.
    m.tables.clear();
#endif
    m.game.reset();
    m.assetServer.reset();
}

uint16_t DevServer::httpPort() const {
    return impl_->game ? impl_->game->port() : 0;
}
uint16_t DevServer::assetPort() const {
    return impl_->assetServer ? impl_->assetServer->port() : 0;
}
std::array<uint16_t, 4> DevServer::tablePorts() const {
    return impl_->tablePorts;
}

std::string DevServer::servletUrl() const {
    return "http://127.0.0.1:" + std::to_string(httpPort()) + std::string(kServletPath);
}
std::string DevServer::archiveUrl() const {
    return impl_->archiveUrl();
}
std::string DevServer::assetBaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(assetPort()) + "/Dravik/";
}

const std::vector<AvatarPicture>& DevServer::avatars() const {
    return impl_->assets.avatars();
}
std::string DevServer::avatarUrl(size_t index) const {
    return impl_->avatarUrl(index);
}

// One line with the ports really opened, such as "listening http=8080 assets=8081 tables=0,0,0,0";
// a table that was not opened shows 0.
std::string DevServer::listeningLine() const {
    std::string line = "listening http=" + std::to_string(httpPort()) +
                       " assets=" + std::to_string(assetPort()) + " tables=";
    for (size_t i = 0; i < 4; ++i) {
        if (i) line += ',';
        line += std::to_string(impl_->tablePorts[i]);
    }
    return line;
}

const Settings& DevServer::settings() const {
    return impl_->settings;
}
Store& DevServer::store() {
    return impl_->store;
}
// Uses the same key and the same empty middle argument as the check in handleGame, so a request
// signed here with the same datas text is accepted.
std::string DevServer::sign(std::string_view datas) const {
    return requestSignature(datas, "", impl_->settings.requestSigningKey);
}

// An empty optional goes back to announcing the installed version.
void DevServer::setUpdateVersion(std::optional<std::string> version) {
    std::lock_guard lock(impl_->mutex);
    impl_->options.updateVersion = std::move(version);
}

std::string DevServer::updateVersion() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->announcedVersion();
}

// Replaces the whole queue of this method with one fault, whereas addFault appends behind those
// still waiting.
void DevServer::setFault(std::string method, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[std::move(method)] = {std::move(fault)};
}

void DevServer::addFault(std::string method, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[std::move(method)].push_back(std::move(fault));
}

void DevServer::clearFault(const std::string& method) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.erase(method);
    // The remembered body goes too; otherwise a resend would still be dropped after the fault was
    // cleared.
    impl_->droppedBodies.erase(method);
}

// file is the path below /Dravik/, for example "avatars/a1.png", the form handleAssets looks up.
void DevServer::setAssetFault(std::string file, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->assetFaults[std::move(file)] = {std::move(fault)};
}

void DevServer::addAssetFault(std::string file, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->assetFaults[std::move(file)].push_back(std::move(fault));
}

void DevServer::clearAssetFault(const std::string& file) {
    std::lock_guard lock(impl_->mutex);
    impl_->assetFaults.erase(file);
}

void DevServer::clearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
    impl_->assetFaults.clear();
    impl_->droppedBodies.clear();
}

void DevServer::setRooms(std::optional<nlohmann::json> rooms) {
    impl_->servlet.setRooms(std::move(rooms));
}
nlohmann::json DevServer::roomList() const {
    return impl_->servlet.roomList();
}
void DevServer::setGoods(std::vector<Goods> goods) {
    impl_->servlet.setGoods(std::move(goods));
}
void DevServer::setNotices(std::optional<nlohmann::json> notices) {
    impl_->servlet.setNotices(std::move(notices));
}

std::vector<RecordedRequest> DevServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy made under the lock, so the caller can read it while the io thread goes on
    // recording.
    return impl_->recorded;
}

void DevServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->recorded.clear();
}

// Counts what was recorded since the last clearRequests() and returns false if the timeout passes
// first; a count already reached returns at once. Requests are recorded before they are answered,
// so true does not mean the replies have been sent.
bool DevServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->recordedChanged.wait_for(lock, timeout, [&] { return impl_->recorded.size() >= count; });
}

} // namespace devserver
