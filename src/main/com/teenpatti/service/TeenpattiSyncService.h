#pragma once

// The table connection for the whole run: it joins when the connection opens, hands every
// received message by its code to the listener of the visit (the table controller), and shows
// what a lost connection means to the player. All other table code sends through it.

#include "com/teenpatti/service/SyncService.h"
#include "com/teenpatti/service/TableListener.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class DelayedCall;
}

namespace com::teenpatti::service {

class TeenpattiSyncService : public std::enable_shared_from_this<TeenpattiSyncService> {
public:
    // From conn to the first table snapshot; then the connection-loss path.
    static constexpr double kJoinTimeout = 15;
    static constexpr const char* kConnectionLost = "Bad internet connection!";

    static TeenpattiSyncService& getInstance();

    // Connects to a table server and starts the join time-out.
    void conn(const std::string& host, int port);
    // The table cannot be reached at all (no room record): the connection-loss path at once.
    void failToConnect();
    // Sends code "@" payload. A payload holding "@", "&", CR or LF is refused (traced, nothing
    // sent); a write that fails shows "Bad internet connection!" with no action. False either way.
    bool sendMsg(int code, std::string_view payload = {});
    void closeSocket();

    // The listener of the visit, held weakly (its desk owns it).
    void setListener(const std::shared_ptr<TableListener>& listener) { listener_ = listener; }
    std::shared_ptr<TableListener> listener() const { return listener_.lock(); }
    // Back to the lobby: the listener's backToHall, or without one the connection closed and the
    // in-desk and in-game flags cleared.
    void leaveTable();

    // The dispatcher: one received message to the listener of the visit (traced and dropped
    // when there is none).
    void dataFun(const RawMessage& message);
    void onConnSuccess();

    // What became of one message.
    enum class Outcome { Applied, Ignored, Dropped };
    // Reads the message whole and, when it reads, hands it to the listener's handler; a code
    // without a handler is ignored, a message that does not read is dropped and traced.
    static Outcome dispatch(TableListener& desk, const RawMessage& message);

    SyncService& syncService() { return *syncService_; }
    bool joinPending() const;

private:
    TeenpattiSyncService() = default;
    void init();
    void lost();
    void cancelJoinTimer();

    std::shared_ptr<SyncService> syncService_;
    std::shared_ptr<platform::DelayedCall> joinTimer_;
    std::weak_ptr<TableListener> listener_;
};

} // namespace com::teenpatti::service
