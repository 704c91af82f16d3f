#pragma once
// The devserver as a library: the game server (HTTP servlet and the update archive), the asset host
// and the four table servers, on 127.0.0.1, run by one io thread of its own. Tests start it on
// ephemeral ports, choose the update version, set the rooms, goods and notices it answers with,
// inject faults per method and per asset file, and read what was sent.

#include "devserver/Avatars.h"
#include "devserver/GameServlet.h"
#include "devserver/Settings.h"
#include "devserver/Store.h"
#include "devserver/table/TableFault.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

// What the server does with the next requests of one method (or asset file, or the archive) instead
// of (or before) answering.
struct Fault {
    enum class Kind {
        Answer,    // the normal answer (with delay: a late one)
        Refuse,    // {"status":1,"data":data}
        Reply,     // {"status":0,"data":data}: a passing answer of any shape
        NotJson,   // an HTML error page with HTTP status 500
        Empty,     // HTTP 200 with an empty body
        Drop,      // the connection is closed without an answer
        NotFound,  // HTTP 404
        Truncated, // the normal answer, its Content-Length announced but only half its body sent
    };
    Kind kind = Kind::Answer;
    nlohmann::json data = "Server busy, please try again later";
    std::chrono::milliseconds delay{0}; // waited before the answer or the fault
    int times = -1;                     // requests it applies to; -1 = until cleared
    // Drop: the byte-identical requests that follow the dropped one are dropped too, so that a
    // client that sends a request again by itself (libcurl does, once per pooled connection, when
    // one dies before any reply) meets the drop however many connections it holds.
    bool repeats = false;

    static Fault refuse(nlohmann::json data) { return {Kind::Refuse, std::move(data)}; }
    static Fault reply(nlohmann::json data) { return {Kind::Reply, std::move(data)}; }
    static Fault delayed(std::chrono::milliseconds ms) {
        Fault f;
        f.delay = ms;
        return f;
    }
    static Fault notJson() { return {Kind::NotJson}; }
    static Fault empty() { return {Kind::Empty}; }
    static Fault drop() { return {Kind::Drop}; }
    static Fault notFound() { return {Kind::NotFound}; }
    static Fault truncated() { return {Kind::Truncated}; }
};

// The command-line form: "refuse[:TEXT]", "reply:JSON", "delay:MS", "notjson", "empty", "drop",
// "drop:repeats", "notfound", "short", each optionally followed by "*N" for the first N requests only.
// Nothing for a spec that does not read.
std::optional<Fault> parseFault(std::string_view spec);

// The key under which faults of the archive download are set.
inline constexpr std::string_view kArchiveFault = "archive";

struct RecordedRequest {
    std::string server; // "game" or "assets"
    std::string httpMethod;
    std::string path;
    std::vector<std::pair<std::string, std::string>> form; // decoded form fields, in order
    std::string methodName, datas, sign, cache;            // the servlet's four fields
    bool signOk = false;
    std::string body; // raw body
};

struct DevServerOptions {
    std::filesystem::path installDir; // holds settings.json, assets/, Dravik_main.zip(.sig)
    uint16_t httpPort = 0;            // 0 = any free port
    uint16_t assetPort = 0;
    uint16_t tablePort = 0; // the four tables take consecutive ports from it; 0 = any free ones
    bool tables = true;
    int bots = 0; // bots per table
    // The first bot of every table wears this avatar picture's address as its head:
    // avatarUrl(i) + "?room=<room id>&bot=1" (the table protocol sends its "&" as "%$").
    std::optional<size_t> botAvatar;
    std::optional<std::string> updateVersion; // none: the installed module's version (no update)
    std::filesystem::path stateFile;          // players kept across runs; empty = this run only
    StoreConfig store;
    Store::Clock clock; // none = the system clock
    double turnTimeoutSeconds = 15;
    double tableTimeScale = 1;
    std::optional<uint32_t> seed; // the tables' decks and bots: room i takes seed + i
    // What a table does to its players' connections, by room id ("11".."14"); needs the tables.
    std::map<std::string, TableFault> tableFaults;
    std::function<void(std::string_view)> log; // one line per request; none = quiet
};

class DevServer {
public:
    // Reads DIR/settings.json and the state file; throws std::runtime_error when either is bad.
    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds every port and starts serving; throws std::system_error when a port is taken.
    void start();
    // Stops every server and joins the io thread. Safe to call twice.
    void stop();

    uint16_t httpPort() const;
    uint16_t assetPort() const;
    std::array<uint16_t, 4> tablePorts() const;
    std::string servletUrl() const; // http://127.0.0.1:H/vantaro/TeenpattiClientServlet
    std::string archiveUrl() const;
    std::string assetBaseUrl() const; // http://127.0.0.1:A/Dravik/
    // The generated avatar pictures (made at construction) and their addresses once started:
    // http://127.0.0.1:A/Dravik/avatars/<name>; "" for an index out of range.
    const std::vector<AvatarPicture>& avatars() const;
    std::string avatarUrl(size_t index) const;
    // The line the executable prints: "listening http=H assets=A tables=T1,T2,T3,T4".
    std::string listeningLine() const;

    const Settings& settings() const;
    Store& store();
    // The signature a client would send for datas.
    std::string sign(std::string_view datas) const;

    void setUpdateVersion(std::optional<std::string> version);
    std::string updateVersion() const; // as announced

    // The fault of a method's next requests, in place of any set before.
    void setFault(std::string method, Fault fault);
    // A fault queued after the method's others: it applies once those before it are used up (a
    // fault without a count is never used up), so a run can meet one fault after another.
    void addFault(std::string method, Fault fault);
    void clearFault(const std::string& method);
    // Faults of one asset-host file, named by its path after /Dravik/ ("bgplay.mp3",
    // "avatars/a1.png"); every kind applies.
    void setAssetFault(std::string file, Fault fault);
    void addAssetFault(std::string file, Fault fault);
    void clearAssetFault(const std::string& file);
    void clearFaults(); // every method's and every asset file's

    // What the lists answer with from now on; safe while serving.
    // "getRoomCondition": an array sent as given, except that a record without "url" or "port" gets
    // those of the live table with its "roomId"; none: the four live rooms. roomList() is the list
    // answered now (start from it to change one room).
    void setRooms(std::optional<nlohmann::json> rooms);
    nlohmann::json roomList() const;
    // "getShops" and the goods both purchase methods credit; defaultGoods() are the standard five.
    void setGoods(std::vector<Goods> goods);
    // "getNotices": an array sent as given; none: defaultNotices(now), today's three.
    void setNotices(std::optional<nlohmann::json> notices);

    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    // Waits until at least count requests were recorded; false on time-out.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace devserver
