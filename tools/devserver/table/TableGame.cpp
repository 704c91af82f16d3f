/*
 * Runs one card table: seats people and bots, deals three-card hands, collects bets in a pot and
 * pays it to the last seat left. Input comes in through received, closed and runDue, moves Impl
 * from phase to phase, and is answered through the TableLink. Pauses are timers without threads,
 * so the owner asks nextDue when to call runDue. People's coins stay in the Bank, bots' coins in
 * their seats. Connections to be dropped are queued and closed as each of those three calls ends.
 * Nothing here locks, so calls must come one at a time.
 */
#include "devserver/table/TableGame.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <random>

namespace devserver {

namespace {

// Seats are numbered 0 to 4, and these numbers go out in the messages as they are.
constexpr int kSeats = 5;

// Client to server.
constexpr int kJoinDesk = 2, kGenZhu = 7, kAddZhu = 10, kKanPai = 11, kBiPai = 12, kQiPai = 13, kSkill = 15;
// Server to client.
constexpr int kInfo = -1, kInitDesk = 1, kBeginGame = 2, kGameOver = 3, kExitDesk = 5, kSiteDown = 7,
              kShowOperation = 9, kGenZhuI = 10, kAddZhuI = 13, kKanPaiI = 14, kBiPaiI = 15, kQiPaiI = 16,
              kSkillI = 18, kTimeoutExit = 19, kNotice = 50;
// Goes after the "#" of a notice that sends the player back to the lobby.
constexpr int kNoticeReturnHall = 1;

// A longer id is refused without asking the bank, and the refusal's log line is cut to this
// length.
constexpr size_t kMaxIdLength = 64;

// Neighbouring bots take neighbouring names, wrapping at the end of the list. With at most four
// bots and eight names, no two bots at a table share one.
const char* const kBotNames[] = {"Aarav", "Priya", "Rohan", "Meera", "Kabir", "Isha", "Vikram", "Anaya"};

std::string num(int64_t v) {
    return std::to_string(v);
}

// The kind is passed on to the whole table inside a comma-separated payload, so separators must
// not get in: 1 to 16 ASCII letters, digits or underscores.
bool validGiftKind(std::string_view k) {
    if (k.empty() || k.size() > 16) return false;
    return std::all_of(k.begin(), k.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

} // namespace

class TableGame::Impl {
public:
    // With a seed in the config, shuffles, think times and bot decisions repeat for the same
    // course of events; without one they differ from run to run. Bots fill the seats from 0 up and
    // wait there, as a hand needs a person too.
    Impl(RoomConfig config, Bank& bank, TableLink& link, std::function<Clock::time_point()> now)
        : config_(std::move(config)), bank_(bank), link_(link), now_(std::move(now)),
          rng_(config_.seed ? *config_.seed : std::random_device{}()) {
        // One seat is kept free of bots so that a person can sit down.
        config_.botCount = std::clamp(config_.botCount, 0, kSeats - 1);
        if (config_.baseStake < 1) config_.baseStake = 1;
        // Comes after the stake has been corrected, since the default stack is 1000 stakes: a
        // stake of 100 gives 100000 coins.
        if (config_.botCoins <= 0) config_.botCoins = 1000 * config_.baseStake;
        config_.botThinkMin = std::max(0.0, config_.botThinkMin);
        // The think time is drawn from a uniform distribution, which requires its lower bound not
        // to exceed the upper one.
        config_.botThinkMax = std::max(config_.botThinkMin, config_.botThinkMax);
        for (int i = 0; i < config_.botCount; ++i) {
            Seat& s = seats_[i];
            s.kind = Kind::Bot;
            // The LL is needed because the number does not fit in 32 bits. Seat 0 gets 8000000001,
            // seat 1 gets 8000000002.
            s.id = std::to_string(8000000001LL + i);
            s.name = kBotNames[(i + std::hash<std::string>{}(config_.roomId)) % std::size(kBotNames)];
            s.head = i == 0 && !config_.botPictureHead.empty() ? wire::safeHead(config_.botPictureHead)
                                                               : std::to_string(i % 6);
            s.botCoins = config_.botCoins;
        }
    }

    const RoomConfig& config() const { return config_; }

    // Coins a bot has bet in the running hand count in the pot and no longer in botCoinsTotal.
    TableStats stats() const {
        TableStats st;
        st.handsStarted = handsStarted_;
        st.handsFinished = handsFinished_;
        st.pot = pot_;
        for (const Seat& s : seats_) {
            if (s.kind == Kind::Human) ++st.seatedPlayers;
            if (s.kind == Kind::Bot) {
                ++st.seatedBots;
                st.botCoinsTotal += s.botCoins;
            }
        }
        return st;
    }

    // conns_[conn] creates the entry on a connection's first message, so connections need no
    // separate announcement.
    void received(ConnId conn, const wire::Message& m) {
        if (stopped_) return;
        handle(conn, conns_[conn], m);
        finish();
    }

    // The seat number is copied before the entry goes. A player already removed for time-outs has
    // seat -1 here, so the later close does not count as a second leave.
    void closed(ConnId conn) {
        auto it = conns_.find(conn);
        if (it == conns_.end()) return;
        const int seat = it->second.seat; // still seated: the close is a leave
        conns_.erase(it);
        if (!stopped_ && seat >= 0 && seats_[seat].conn == conn) leave(seat);
        finish();
    }

    // Runs the timers that are due, earliest first. The time is read once, so a timer set by a
    // callback runs in this call only if it is due by that same moment. On equal times the order
    // is step_, turn_, then the grace timers.
    void runDue() {
        const Clock::time_point now = now_();
        while (!stopped_) {
            Timer* next = nullptr;
            auto consider = [&](Timer& t) {
                if (t.at && *t.at <= now && (!next || *t.at < *next->at)) next = &t;
            };
            consider(step_);
            consider(turn_);
            for (auto& [id, c] : conns_)
                consider(c.grace);
            if (!next) break;
            // The function is moved out and the timer cleared before the call, because the
            // callback may set the same timer again: the pause after a hand ends in a new deal,
            // which sets step_. Clearing afterwards would wipe that.
            auto fn = std::move(next->fn);
            cancel(*next);
            fn();
        }
        finish();
    }

    // Gives nothing when no timer is set. The time may already be past if runDue is late.
    std::optional<Clock::time_point> nextDue() const {
        std::optional<Clock::time_point> at;
        auto consider = [&](const Timer& t) {
            if (t.at && (!at || *t.at < *at)) at = t.at;
        };
        consider(step_);
        consider(turn_);
        for (const auto& [id, c] : conns_)
            consider(c.grace);
        return at;
    }

    // Returns the running hand's bets to the people who made them, then turns off all timers.
    // Afterwards messages are ignored and the table cannot be started again. Connections queued
    // for closing are left open, and the players are sent nothing.
    void stop() {
        if (stopped_) return;
        stopped_ = true;
        refundHand();
        cancel(step_);
        cancel(turn_);
        for (auto& [id, c] : conns_)
            cancel(c.grace);
        toClose_.clear();
        log("stopped");
    }

private:
    enum class Kind { Empty, Human, Bot };
    // Dealing lasts from the boot to the first turn, Pk is the pause after a duel, Over the pause
    // after a hand. A new hand is dealt from Waiting only, so a join in any other phase waits for
    // the next deal.
    enum class Phase { Waiting, Dealing, Turn, Pk, Over };

    // A pause: what runs when it ends.
    struct Timer {
        // Empty means the timer is off.
        std::optional<Clock::time_point> at;
        std::function<void()> fn;
    };

    // Exists from a connection's first message until its close. The seat is -1 before joining and
    // again after removal, while joined stays true, so one connection gets one attempt to join.
    struct Conn {
        bool joined = false;
        int seat = -1;
        std::optional<TableFault::Kind> fault; // what this connection meets (the room's fault)
        bool faultDone = false;                // a one-time fault has happened
        Timer grace;                           // a removed player's connection is dropped after it
    };

    // The bot fields are used for bots alone; a person's coins and results are read from the bank
    // each time they are needed.
    struct Seat {
        Kind kind = Kind::Empty;
        ConnId conn = 0;
        std::string id, name, head;
        int64_t botCoins = 0, botWins = 0, botLosses = 0;
        bool live = false; // dealt into the running hand and still in it
        bool seen = false;
        // Decides when PK opens, and when a CloseMidHand fault may strike.
        bool hadTurn = false;
        Hand hand{};
        // Carries over from hand to hand. It returns to 0 when the player bets, raises, asks for a
        // PK or packs on their own turn.
        int timeouts = 0; // turns timed out in a row
    };

    // A copy of who went out last, because the seat itself may be empty by the time the pot is
    // paid.
    struct LastOut {
        std::string id;
        Kind kind = Kind::Empty;
        int seat = -1;
    };

    // ---- plumbing ----

    void log(std::string_view what) const {
        if (config_.log) config_.log(what);
    }

    // Sets the timer, replacing whatever it held. Seconds are multiplied by timeScale, so 2 s at a
    // scale of 0.1 become 0.2 s. The cap of 1e7 s keeps the conversion to clock ticks from
    // overflowing.
    void after(Timer& timer, double seconds, std::function<void()> fn) {
        const double s = std::clamp(seconds * config_.timeScale, 0.0, 1e7);
        timer.at = now_() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
        timer.fn = std::move(fn);
    }
    static void cancel(Timer& timer) {
        timer.at.reset();
        timer.fn = nullptr;
    }

    // Connections are closed once the call that decided it has ended, after everything it sent
    // (a turn's announcement reaches the player whose connection that turn closes).
    void closeConn(ConnId conn) {
        // 0 stands for no connection, as bots and empty seats have it.
        if (conn) toClose_.push_back(conn);
    }
    // The list is moved out first, so if a close reports straight back through closed(), that call
    // finds an empty list and this loop is not disturbed.
    void finish() {
        auto closing = std::move(toClose_);
        toClose_.clear();
        for (ConnId c : closing)
            link_.close(c);
    }

    void send(ConnId conn, int code, std::string_view payload) {
        if (conn) link_.send(conn, wire::frame(code, payload));
    }

    // ---- messages ----

    void broadcast(int code, std::string_view payload, int exceptSeat = -1) {
        for (int i = 0; i < kSeats; ++i)
            if (i != exceptSeat && seats_[i].kind == Kind::Human) send(seats_[i].conn, code, payload);
    }

    void info(int seat, std::string_view text) {
        if (seats_[seat].kind == Kind::Human) send(seats_[seat].conn, kInfo, text);
    }

    // Betting, raising and PK need the sender to be on turn. Seeing, packing and gifts do not, and
    // check their own conditions. Messages that fail a check are dropped without a reply.
    void handle(ConnId conn, Conn& c, const wire::Message& m) {
        if (m.code == kJoinDesk) {
            join(conn, c, m.payload);
            return;
        }
        const int s = c.seat;
        // The second test makes sure that the seat still belongs to this connection.
        if (s < 0 || seats_[s].conn != conn) return; // not seated: only a join counts
        switch (m.code) {
        case kGenZhu:
            if (onTurn(s)) chaal(s);
            break;
        case kAddZhu: {
            int64_t amount = 0;
            if (onTurn(s) && wire::parseWholeAmount(m.payload, amount)) raise(s, amount);
            break;
        }
        case kKanPai:
            see(s);
            break;
        case kBiPai: {
            int target = -1;
            if (onTurn(s) && wire::parseInt(m.payload, target)) pk(s, target);
            break;
        }
        case kQiPai:
            pack(s);
            break;
        case kSkill:
            gift(s, m.payload);
            break;
        default:
            break; // codes a client never sends
        }
    }

    bool onTurn(int s) const { return phase_ == Phase::Turn && turnSeat_ == s; }
    bool handRunning() const {
        return phase_ == Phase::Dealing || phase_ == Phase::Turn || phase_ == Phase::Pk;
    }

    // The kind follows the text after a "#", as in "Table is full#1".
    void notice(ConnId conn, std::string_view text, int kind) {
        send(conn, kNotice, std::string(text) + "#" + std::to_string(kind));
    }

    // Each refusal sends a notice and queues the close. The checks run from the fault through the
    // id, a second seat for the same player and the coins to a free seat, and nothing at the table
    // changes until all have passed.
    void join(ConnId conn, Conn& c, const std::string& id) {
        if (c.joined) return;
        c.joined = true;
        auto refuse = [&](std::string_view text) {
            log("join of " + wire::safeField(id.substr(0, kMaxIdLength)) + " refused: " + std::string(text));
            notice(conn, text, kNoticeReturnHall);
            closeConn(conn);
        };
        // Counted before the other checks, so a join that is then refused for another reason still
        // uses up one of the fault's times.
        std::optional<TableFault::Kind> fault = takeFault();
        if (fault == TableFault::Kind::RefuseJoin) return refuse(config_.fault->text);
        std::optional<BankPlayer> p;
        if (!id.empty() && id.size() <= kMaxIdLength) p = bank_.player(id);
        if (!p) return refuse("Player not found");
        for (const Seat& s : seats_)
            if (s.kind == Kind::Human && s.id == p->id) return refuse("You are already at this table");
        if (p->coins < config_.baseStake) return refuse("You do not have enough coins for this table");
        // The lowest empty seat is taken.
        int seat = -1;
        for (int i = 0; i < kSeats && seat < 0; ++i)
            if (seats_[i].kind == Kind::Empty) seat = i;
        if (seat < 0) return refuse("Table is full");

        Seat& st = seats_[seat];
        // Starts from a blank seat, so live is false and the joiner sits out a hand that is
        // already running.
        st = Seat{};
        st.kind = Kind::Human;
        st.conn = conn;
        st.id = p->id;
        st.name = wire::safeField(p->name);
        st.head = wire::safeHead(p->head);
        c.seat = seat;
        c.fault = fault;
        log("seat " + num(seat) + " joined by " + wire::safeField(st.id));

        // The snapshot of everybody else, then the joiner's own seat, then the joiner to the others.
        std::string records;
        for (int i = 0; i < kSeats; ++i) {
            if (i == seat || seats_[i].kind == Kind::Empty) continue;
            // The extra last field is "true" for a seat that is not in the running hand, so the
            // client can tell players from onlookers.
            records += record(i) + "," + (seats_[i].live ? "false" : "true") + ";";
        }
        // The bets so far, such as "[100,100,200]", or an empty field while there are none.
        std::string chips;
        if (!chips_.empty()) {
            chips = "[";
            for (size_t i = 0; i < chips_.size(); ++i)
                chips += (i ? "," : "") + num(chips_[i]);
            chips += "]";
        }
        std::string raises = "[";
        for (size_t i = 0; i < config_.raiseAmounts.size(); ++i)
            raises += (i ? "," : "") + num(config_.raiseAmounts[i]);
        raises += "]";
        send(conn, kInitDesk, records + "#" + num(pot_) + "#" + chips + "#" + raises);
        const std::string own = record(seat);
        send(conn, kSiteDown, own);
        broadcast(kSiteDown, own, seat);
        tryStart();
    }

    // seat,id,name,coins,wins,losses,head
    std::string record(int i) {
        // A person the bank no longer knows is shown with zeros.
        const Seat& s = seats_[i];
        int64_t coins = s.botCoins, wins = s.botWins, losses = s.botLosses;
        if (s.kind == Kind::Human) {
            auto p = bank_.player(s.id);
            coins = p ? p->coins : 0;
            wins = p ? p->allWin : 0;
            losses = p ? p->allLoss : 0;
        }
        return num(i) + "," + wire::safeField(s.id) + "," + s.name + "," + num(coins) + "," + num(wins) +
               "," + num(losses) + "," + s.head;
    }

    // ---- coins ----

    int64_t coins(int i) const {
        const Seat& s = seats_[i];
        if (s.kind == Kind::Bot) return s.botCoins;
        auto p = bank_.player(s.id);
        return p ? p->coins : 0;
    }

    // The table as the coin history names it.
    std::string tableName() const {
        // "table 11" for a room without a name, "the Gold table" for one named Gold.
        return config_.roomName.empty() ? "table " + config_.roomId : "the " + config_.roomName + " table";
    }

    // Moves coins from a seat into the pot. When it returns false nothing has changed, so callers
    // can refuse the action and leave the turn as it is.
    bool take(int i, int64_t amount) {
        Seat& s = seats_[i];
        if (amount <= 0) return false;
        if (s.kind == Kind::Bot) {
            if (s.botCoins < amount) return false;
            s.botCoins -= amount;
        } else if (!bank_.changeCoins(s.id, -amount, "Bet at " + tableName())) {
            return false;
        }
        pot_ += amount;
        chips_.push_back(amount);
        // Listed by player id, not by seat, so a bet can be refunded after the player has left.
        // Bots' bets are not listed, and a refund leaves them out.
        if (s.kind == Kind::Human) handBets_.emplace_back(s.id, amount);
        return true;
    }

    // A hand cut short by stop(): every player gets back what they put in.
    void refundHand() {
        // An empty pot means there is nothing to give back: either no hand is running or the last
        // one has been paid. Each bet is returned as its own entry in the coin history.
        if (pot_ == 0) return;
        for (const auto& [id, amount] : handBets_)
            if (!bank_.changeCoins(id, amount, "Refund of an unfinished hand at " + tableName()))
                log("refund of " + num(amount) + " to " + wire::safeField(id) + " failed");
        for (Seat& s : seats_)
            s.live = false;
        handBets_.clear();
        chips_.clear();
        pot_ = 0;
    }

    // The pot to whoever won it; false when the store would not take it (then the pot is logged).
    bool payPot(Kind kind, int seat, const std::string& id) {
        // The hand's money is cleared before anything is paid, so the same pot cannot be paid or
        // refunded a second time.
        const int64_t pot = pot_;
        pot_ = 0;
        chips_.clear();
        handBets_.clear();
        if (pot == 0) return true;
        // A bot is paid through its seat, a person by id, which also works when that person has
        // already left.
        if (kind == Kind::Bot && seat >= 0 && seats_[seat].kind == Kind::Bot) {
            seats_[seat].botCoins += pot;
            return true;
        }
        if (kind == Kind::Human && bank_.changeCoins(id, pot, "Won the pot at " + tableName())) return true;
        log("pot of " + num(pot) + " could not be paid to " + wire::safeField(id));
        return false;
    }

    // Reads the seat's hand, so it must run before freeSeat blanks the seat. Losing hands also
    // count towards the biggest hand. A stored text that does not parse, such as "" for none, is
    // replaced; on an exact tie the stored hand stays.
    void recordResult(int i, bool won) {
        Seat& s = seats_[i];
        if (s.kind == Kind::Bot) {
            (won ? s.botWins : s.botLosses) += 1;
            return;
        }
        std::string biggest;
        if (auto p = bank_.player(s.id)) {
            auto stored = parseCardText(p->bigHand);
            if (!stored || compareHands(s.hand, *stored) > 0) biggest = cardText(s.hand);
        }
        bank_.recordResult(s.id, won, biggest);
    }

    // A seat leaves the running hand (pack, lost PK, time-out, leave); its bets stay in the pot.
    void goOut(int i) {
        // Doing nothing for a seat already out keeps a hand from being counted as lost twice, for
        // instance when a player packs and then leaves.
        Seat& s = seats_[i];
        if (!s.live) return;
        s.live = false;
        recordResult(i, false);
        lastOut_ = {s.id, s.kind, i};
    }

    int liveCount() const {
        int n = 0;
        for (const Seat& s : seats_)
            n += s.live ? 1 : 0;
        return n;
    }

    // Searches round the table from the seat after from, and comes to from itself last. From seat
    // 3 the order is 4, 0, 1, 2, 3; from -1 it starts at seat 0. The double modulo keeps the index
    // from going negative.
    int nextLive(int from) const {
        for (int k = 1; k <= kSeats; ++k) {
            const int i = ((from + k) % kSeats + kSeats) % kSeats;
            if (seats_[i].live) return i;
        }
        return -1;
    }

    // ---- the hand ----

    void tryStart() {
        // Called after each join and when the pause after a hand ends. Outside Waiting it does
        // nothing.
        if (stopped_ || phase_ != Phase::Waiting) return;
        // A player who cannot pay the boot is sent back to the lobby rather than dealt a hand.
        for (int i = 0; i < kSeats; ++i) {
            Seat& s = seats_[i];
            if (s.kind == Kind::Human && coins(i) < config_.baseStake) {
                // Copied because freeSeat blanks the seat. By the time of the broadcast the seat
                // is empty, so the exit message reaches the others only.
                auto conn = s.conn;
                notice(conn, "You do not have enough coins for this table", kNoticeReturnHall);
                freeSeat(i);
                broadcast(kExitDesk, num(i));
                closeConn(conn);
            } else if (s.kind == Kind::Bot && s.botCoins < 20 * config_.baseStake) {
                // A bot below 20 stakes, 2000 coins at a stake of 100, has its stack set back to
                // the configured size.
                log("bot at seat " + num(i) + " gets a new stack");
                s.botCoins = config_.botCoins;
            }
        }
        int seated = 0, humans = 0;
        for (const Seat& s : seats_) {
            seated += s.kind != Kind::Empty ? 1 : 0;
            humans += s.kind == Kind::Human ? 1 : 0;
        }
        // Bots do not play among themselves: at least one person must be seated.
        if (seated >= 2 && humans >= 1) beginHand();
    }

    std::vector<Card> shuffledDeck() {
        std::vector<Card> deck;
        for (int suit = 1; suit <= 4; ++suit)
            for (int value = 1; value <= 13; ++value)
                deck.push_back({suit, value});
        std::shuffle(deck.begin(), deck.end(), rng_);
        return deck;
    }

    void beginHand() {
        ++handsStarted_;
        std::vector<int> dealt;
        // The deal moves to the next occupied seat. dealer_ starts at -1, so the first search
        // begins at seat 0.
        for (int k = 1; k <= kSeats; ++k) {
            const int i = (dealer_ + k + kSeats) % kSeats;
            if (seats_[i].kind != Kind::Empty) {
                dealer_ = i;
                break;
            }
        }
        for (int i = 0; i < kSeats; ++i)
            if (seats_[i].kind != Kind::Empty) dealt.push_back(i);

        // A supplied deck is used if it has three cards for each dealt seat, nine for three seats,
        // and all its cards are valid. Otherwise a shuffled one takes its place.
        std::vector<Card> deck;
        if (config_.deck) deck = config_.deck();
        if (deck.size() < 3 * dealt.size() || !std::all_of(deck.begin(), deck.end(), validCard))
            deck = shuffledDeck();
        size_t next = 0;
        // One card to each seat in turn: with seats 0, 1 and 2 dealt, seat 0 gets cards 0, 3 and 6
        // of the deck.
        for (int pass = 0; pass < 3; ++pass)
            for (int i : dealt)
                seats_[i].hand[pass] = deck[next++];
        // Must come before the boot, since goOut passes over seats that are not live.
        for (int i : dealt) {
            Seat& s = seats_[i];
            s.live = true;
            s.seen = false;
            s.hadTurn = false;
        }
        pot_ = 0;
        chips_.clear();
        handBets_.clear();
        // A player who has seen their cards pays twice the blind stake: 100 blind and 200 seen at
        // a stake of 100.
        blind_ = config_.baseStake;
        seenStake_ = 2 * config_.baseStake;
        turnsInHand_ = 0;
        turnSeat_ = -1;
        phase_ = Phase::Dealing;
        log("hand " + num(handsStarted_) + " dealt, dealer " + num(dealer_));

        broadcast(kBeginGame, num(dealer_));
        // The boot: every dealt seat books the blind stake.
        for (int i : dealt) {
            // A seat that cannot pay goes out at once, which counts as a lost hand.
            if (take(i, blind_)) {
                broadcast(kGenZhuI, num(i) + "," + num(seenStake_) + "," + num(blind_));
            } else {
                goOut(i);
                broadcast(kQiPaiI, num(i));
            }
        }
        // The first turn goes to the next live seat after the dealer. Seats may pack or leave
        // during the pause, and advance checks how many are left.
        after(step_, config_.dealSeconds, [this] { advance(dealer_); });
    }

    // The turn passes on from seat `from`, or the hand ends when one seat is left.
    void advance(int from) {
        // The old turn's time limit must not run on into the next turn.
        cancel(turn_);
        if (liveCount() <= 1) {
            endHand();
            return;
        }
        startTurn(nextLive(from));
    }

    void startTurn(int t) {
        phase_ = Phase::Turn;
        turnSeat_ = t;
        ++turnsInHand_;
        // PK opens once every other seat in the hand has had a turn.
        passLun_ = true;
        // With seats 0, 1 and 2 live and 0 the dealer, seat 1 plays first with PK closed, then
        // seat 2, also closed. It opens at seat 0, as both others have then had a turn.
        for (int i = 0; i < kSeats; ++i)
            if (i != t && seats_[i].live && !seats_[i].hadTurn) passLun_ = false;
        seats_[t].hadTurn = true;
        turnFaults(t);
        log("turn of seat " + num(t) + (passLun_ ? ", PK open" : ""));
        broadcast(kShowOperation, num(t) + "," + (passLun_ ? "true" : "false"));
        // A limit of 0 or less leaves the turn without a time limit.
        if (config_.turnTimeoutSeconds > 0)
            after(turn_, config_.turnTimeoutSeconds, [this, t] { timedOut(t); });
        if (seats_[t].kind == Kind::Bot) {
            std::uniform_real_distribution<double> think(config_.botThinkMin, config_.botThinkMax);
            double d = think(rng_);
            // At most half the limit, so that a bot acts before it could time out.
            if (config_.turnTimeoutSeconds > 0) d = std::min(d, config_.turnTimeoutSeconds * 0.5);
            after(step_, d, [this, t] {
                // Looked at again when the think time is over, so the bot acts only if the turn is
                // still its own.
                if (onTurn(t) && seats_[t].kind == Kind::Bot) botAct(t);
            });
        }
    }

    // A seat left the hand outside its turn: the hand may be over.
    void outOfTurnExit(int s) {
        if (phase_ != Phase::Turn) return; // the deal and the PK pause look again when they end
        // The seat on turn passes the turn on. When another seat goes out and at least two remain,
        // the current turn and its timer simply go on.
        if (s == turnSeat_)
            advance(s);
        else if (liveCount() <= 1)
            advance(s);
    }

    void endHand() {
        cancel(turn_);
        // A bot may still be thinking when its last opponent leaves, and its action must not come
        // after the end of the hand.
        cancel(step_);
        turnSeat_ = -1;
        // The client collects the chips one by one (0.03 s apart) after 0.5 s, then waits 1 s and
        // folds the winner in 0.4 s; the next deal must not start before that has run.
        const double collect = 0.5 + 0.3 + 0.03 * double(std::max<size_t>(chips_.size(), 1) - 1) + 1 + 0.4;
        // Worked out before payPot clears the chips. Five chips give 0.5 + 0.3 + 0.12 + 1 + 0.4 =
        // 2.32 s, so the pause is at least 2.82 s, before timeScale is applied.
        const double pause = std::max(config_.pauseBetweenHands, collect + 0.5);
        int w = -1;
        for (int i = 0; i < kSeats; ++i)
            if (seats_[i].live) w = i;
        if (w >= 0 && liveCount() == 1) {
            Seat& s = seats_[w];
            // Paid before the broadcast, so that the balance announced there already includes the
            // pot.
            payPot(s.kind, w, s.id);
            recordResult(w, true);
            const HandValue v = evaluate(s.hand);
            broadcast(kGameOver,
                      num(w) + "#" + num(coins(w)) + "#" + handName(v.kind) + "#" + cardText(s.hand));
            log("hand " + num(handsStarted_) + " won by seat " + num(w));
        } else {
            // Everybody left during a pause: the pot goes to the last one out, who was still in.
            payPot(lastOut_.kind, lastOut_.seat, lastOut_.id);
            log("hand " + num(handsStarted_) + " ended with nobody left");
        }
        for (Seat& s : seats_) {
            s.live = false;
            s.seen = false;
            s.hadTurn = false;
        }
        ++handsFinished_;
        phase_ = Phase::Over;
        // The phase returns to Waiting only here, which keeps a join during the pause from
        // starting a deal early.
        after(step_, pause, [this] {
            phase_ = Phase::Waiting;
            tryStart();
        });
    }

    // ---- actions (validated by the callers) ----

    void chaal(int t) {
        // Bets the current stake without changing it. If the coins do not suffice, the turn and
        // its time limit go on, and the player can still pack or ask for a PK.
        Seat& s = seats_[t];
        const int64_t stake = s.seen ? seenStake_ : blind_;
        if (!take(t, stake)) {
            info(t, "You do not have enough coins!");
            return;
        }
        s.timeouts = 0;
        log("seat " + num(t) + " chaal " + num(stake) + (s.seen ? " seen" : " blind"));
        broadcast(kGenZhuI, num(t) + "," + num(seenStake_) + "," + num(blind_));
        advance(t);
    }

    void raise(int t, int64_t amount) {
        Seat& s = seats_[t];
        const auto& r = config_.raiseAmounts;
        // The amount must be one of the room's raise amounts and above what this seat would pay
        // without raising.
        if (std::find(r.begin(), r.end(), amount) == r.end()) return;
        if (amount <= (s.seen ? seenStake_ : blind_)) return;
        if (!take(t, amount)) {
            info(t, "You do not have enough coins!");
            return;
        }
        // Both stakes are reset so that seen stays at twice blind. Raising to 400 gives 400 seen
        // and 200 blind from a player who has seen, but 800 seen and 400 blind from a blind one.
        if (s.seen) {
            seenStake_ = amount;
            blind_ = amount / 2;
        } else {
            blind_ = amount;
            seenStake_ = 2 * amount;
        }
        s.timeouts = 0;
        log("seat " + num(t) + " raises " + num(amount) + (s.seen ? " seen" : " blind"));
        broadcast(kAddZhuI, num(t) + "," + num(seenStake_) + "," + num(blind_));
        advance(t);
    }

    // Allowed at any time in a hand, on turn or not, and does not pass the turn. The player gets
    // the cards and the hand's name, the others just the seat, as "2##".
    void see(int i) {
        Seat& s = seats_[i];
        if (!handRunning() || !s.live || s.seen) return;
        s.seen = true;
        log("seat " + num(i) + " sees");
        if (s.kind == Kind::Human)
            send(s.conn, kKanPaiI, num(i) + "#" + cardText(s.hand) + "#" + handName(evaluate(s.hand).kind));
        broadcast(kKanPaiI, num(i) + "##", i);
    }

    void pack(int i) {
        Seat& s = seats_[i];
        if (!handRunning() || !s.live) return;
        // Packing out of turn does not show that the player answers their turns, so the count of
        // time-outs stays.
        if (onTurn(i)) s.timeouts = 0;
        log("seat " + num(i) + " packs");
        goOut(i);
        broadcast(kQiPaiI, num(i));
        outOfTurnExit(i);
    }

    void pk(int t, int target) {
        // passLun_ was worked out when this turn began; onTurn has been checked by the caller or
        // by the bot's timer.
        if (!passLun_ || target < 0 || target >= kSeats || target == t || !seats_[target].live) return;
        cancel(turn_);
        seats_[t].timeouts = 0;
        // On an exact tie the one who asked loses.
        const bool askerWins = compareHands(seats_[t].hand, seats_[target].hand) > 0;
        const int w = askerWins ? t : target, l = askerWins ? target : t;
        goOut(l);
        phase_ = Phase::Pk;
        turnSeat_ = -1;
        // With one seat left the winner's cards are shown, and after the pause advance ends the
        // hand, so its starting seat of -1 does not matter.
        if (liveCount() == 1) {
            broadcast(kBiPaiI, num(l) + "#" + num(w) + "#" + cardText(seats_[w].hand));
            after(step_, config_.pkSeconds, [this] { advance(-1); });
        } else {
            // A side show: the game goes on, so nobody is shown the winner's cards.
            broadcast(kBiPaiI, num(l) + "#" + num(w));
            // Play goes on after the seat that asked, whether it won or lost.
            after(step_, config_.pkSeconds, [this, t] { advance(t); });
        }
        log("PK seat " + num(t) + " against " + num(target) + ": " + num(w) + " wins");
    }

    // The payload is "from,to,kind", such as "1,3,rose". The from field must be the sender's own
    // seat, so nobody can give in another's name. It costs no coins, works in any phase and goes
    // back to the giver too.
    void gift(int s, std::string_view payload) {
        auto f = wire::split(payload, ',');
        int from = -1, to = -1;
        if (f.size() != 3 || !wire::parseInt(f[0], from) || !wire::parseInt(f[1], to)) return;
        if (from != s || to < 0 || to >= kSeats || to == s || seats_[to].kind == Kind::Empty) return;
        if (!validGiftKind(f[2])) return;
        log("seat " + num(from) + " gives " + std::string(f[2]) + " to seat " + num(to));
        broadcast(kSkillI, num(from) + "," + num(to) + "," + std::string(f[2]));
    }

    void timedOut(int t) {
        if (!onTurn(t)) return;
        Seat& s = seats_[t];
        log("seat " + num(t) + " timed out");
        goOut(t);
        broadcast(kQiPaiI, num(t));
        // The third time-out in a row empties the seat. advance needs just the seat's number, so
        // it still works afterwards. Bots are not removed.
        if (s.kind == Kind::Human && ++s.timeouts >= 3) forcedExit(t);
        advance(t);
    }

    // The player is told first, then the seat is emptied while the connection stays open for the
    // grace time. Its entry has no seat by then, so further messages from it have no effect.
    void forcedExit(int t) {
        auto conn = seats_[t].conn;
        broadcast(kTimeoutExit, "You did not play for three turns and have left the table#" + num(t));
        broadcast(kExitDesk, num(t), t);
        freeSeat(t);
        log("seat " + num(t) + " removed after three time-outs");
        auto c = conns_.find(conn);
        if (c == conns_.end()) return;
        // The timer lives in the connection's entry and disappears with it if the client closes
        // first.
        after(c->second.grace, config_.forcedExitGrace, [this, conn] { closeConn(conn); });
    }

    // Tells nobody and counts no loss; callers do that around it, and must copy what they still
    // need from the seat beforehand.
    void freeSeat(int i) {
        Seat& s = seats_[i];
        if (auto c = conns_.find(s.conn); c != conns_.end()) c->second.seat = -1;
        s = Seat{};
    }

    void leave(int i) {
        log("seat " + num(i) + " left");
        // goOut needs the hand and the id, so it comes before freeSeat. The seat is empty before
        // the broadcast, so nothing is sent to the one who left.
        goOut(i);
        freeSeat(i);
        broadcast(kExitDesk, num(i));
        outOfTurnExit(i);
    }

    // ---- faults ----

    // The room's fault for one more join, counted; none once its count is used up.
    std::optional<TableFault::Kind> takeFault() {
        // Counts down in the table's own config: times 2 gives the fault to two joins and then
        // none, while -1 is left alone and never runs out.
        if (!config_.fault || config_.fault->times == 0) return std::nullopt;
        if (config_.fault->times > 0) --config_.fault->times;
        return config_.fault->kind;
    }

    // At the start of seat t's turn, before it is announced: what each faulty connection of a live
    // seat meets.
    void turnFaults(int t) {
        // Looks at all seats, not just the one on turn. The frames go to the link directly,
        // without wire::frame, because they must arrive malformed.
        for (int i = 0; i < kSeats; ++i) {
            Seat& s = seats_[i];
            auto it = conns_.find(s.conn);
            if (s.kind != Kind::Human || !s.live || it == conns_.end()) continue;
            Conn& c = it->second;
            if (!c.fault || c.faultDone) continue;
            switch (*c.fault) {
            case TableFault::Kind::Junk:
                log("seat " + num(i) + " is sent malformed frames");
                for (const std::string& f : junkFrames())
                    link_.send(s.conn, f);
                break;
            case TableFault::Kind::Oversized:
                c.faultDone = true;
                log("seat " + num(i) + " is sent an oversized frame");
                // A payload of 102400 characters in an otherwise well-formed frame.
                link_.send(s.conn, "-1@" + std::string(100 * 1024, 'x') + "@&\n");
                break;
            case TableFault::Kind::CloseMidHand:
                // The player must have had an earlier turn in this hand, and the turn now starting
                // must be someone else's.
                if (i == t || !s.hadTurn) break; // once the player has had a turn of the hand
                c.faultDone = true;
                log("seat " + num(i) + ": the connection is closed mid-hand");
                // After this turn's own handling, once what was sent has gone out (the player
                // has seen its bets), as a server that shuts the connection would.
                closeConn(s.conn);
                break;
            case TableFault::Kind::RefuseJoin:
                break;
            }
        }
    }

    // ---- bots ----

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // 0 weak, 1 fair, 2 strong.
    int strength(const Hand& h) const {
        // Color and better are strong, and so is a pair whose first key is 8 or more. A high card
        // is fair from a queen (12) up, as an ace counts 14.
        const HandValue v = evaluate(h);
        if (v.kind >= HandKind::Color) return 2;
        if (v.kind == HandKind::Pair) return v.ranks[0] >= 8 ? 2 : 1;
        return v.ranks[0] >= 12 ? 1 : 0;
    }

    // Every path ends the turn by packing, a PK, a raise or a bet. The strength is worked out even
    // for a blind bot, but it sways the choice only once the bot has seen its cards.
    void botAct(int t) {
        Seat& b = seats_[t];
        const int live = liveCount();
        // Looking becomes likelier once there have been more turns than there are live seats.
        if (!b.seen && chance(turnsInHand_ > live ? 0.6 : 0.35)) see(t);
        const int st = strength(b.hand);
        const bool raised = seenStake_ > 2 * config_.baseStake;
        // After seeing, a weak hand is dropped three times in four, a fair one three times in ten
        // and only if the stakes have been raised.
        if (b.seen && ((st == 0 && chance(0.75)) || (st == 1 && raised && chance(0.3)))) return pack(t);
        // A hand that goes round and round is brought to an end.
        const bool dragging = turnsInHand_ > 2 * live + 2;
        // With three live seats, dragging begins at the ninth turn, as 2 * 3 + 2 = 8. From then on
        // a bot stops raising and asks for a PK as soon as that is open, except that a weak seen
        // hand packs while more than two are in.
        if (passLun_) {
            if (live == 2) {
                if (dragging || (b.seen ? st >= 1 && chance(0.5) : chance(0.25))) return pk(t, nextLive(t));
            } else if (dragging || (b.seen && st == 2 && chance(0.15))) {
                if (b.seen && st == 0) return pack(t);
                return pk(t, nextLive(t));
            }
        }
        const int64_t own = b.seen ? seenStake_ : blind_;
        const double raiseChance = !b.seen ? 0.05 : (st == 2 ? 0.3 : (st == 1 ? 0.08 : 0.03));
        if (!dragging && chance(raiseChance)) {
            // Takes the first listed amount that is above its own stake and within its coins,
            // which is the smallest one when the list ascends.
            for (int64_t a : config_.raiseAmounts)
                if (a > own && a <= b.botCoins) return raise(t, a);
        }
        if (b.botCoins >= own) return chaal(t);
        pack(t);
    }

    RoomConfig config_;
    Bank& bank_;
    TableLink& link_;
    std::function<Clock::time_point()> now_;
    std::mt19937 rng_;
    // References into a std::map survive other insertions and removals, so handle and join can
    // hold a Conn& while they work.
    std::map<ConnId, Conn> conns_;
    std::vector<ConnId> toClose_;
    // step_ serves the deal, a bot's thinking, the PK pause and the pause after a hand, which do
    // not overlap. turn_ is the time limit of a turn and runs beside it.
    Timer step_, turn_;
    std::array<Seat, kSeats> seats_;
    Phase phase_ = Phase::Waiting;
    int dealer_ = -1;
    int turnSeat_ = -1;
    // Whether the seat on turn may ask for a PK.
    bool passLun_ = false;
    int turnsInHand_ = 0;
    // pot_ is the sum of chips_ throughout a hand; the two are raised and cleared together.
    int64_t blind_ = 0, seenStake_ = 0, pot_ = 0;
    std::vector<int64_t> chips_;
    std::vector<std::pair<std::string, int64_t>> handBets_; // the players' bets of the running hand
    LastOut lastOut_;
    int handsStarted_ = 0, handsFinished_ = 0;
    bool stopped_ = false;
};

// The last "*" starts the count, so a refusal text may itself contain one: "refuse:5*5 closed*2"
// reads as the text "5*5 closed" for two joins. A count that is missing, unreadable or not above 0
// makes the whole spec fail.
std::optional<TableFault> parseTableFault(std::string_view spec) {
    TableFault f;
    if (size_t star = spec.rfind('*'); star != std::string_view::npos) {
        std::string_view count = spec.substr(star + 1);
        int n = 0;
        if (count.empty() || !wire::parseInt(count, n) || n <= 0 || count[0] == '-') return std::nullopt;
        f.times = n;
        spec = spec.substr(0, star);
    }
    const size_t colon = spec.find(':');
    const std::string_view kind = spec.substr(0, colon);
    const std::string_view arg =
        colon == std::string_view::npos ? std::string_view{} : spec.substr(colon + 1);
    if (kind == "refuse") {
        f.kind = TableFault::Kind::RefuseJoin;
        // Plain "refuse" keeps the default text, while "refuse:" with nothing usable after the
        // colon fails. The other kinds take no text, so "close:now" fails too.
        if (colon != std::string_view::npos) {
            f.text = wire::safeField(arg);
            if (f.text.empty()) return std::nullopt;
        }
    } else if (colon != std::string_view::npos) {
        return std::nullopt;
    } else if (kind == "close") {
        f.kind = TableFault::Kind::CloseMidHand;
    } else if (kind == "junk") {
        f.kind = TableFault::Kind::Junk;
    } else if (kind == "oversized") {
        f.kind = TableFault::Kind::Oversized;
    } else {
        return std::nullopt;
    }
    return f;
}

const std::vector<std::string>& junkFrames() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> frames = {
        "9@seven,true@&\n",      // a turn whose seat is no number
        "2@-3@&\n",              // a deal by a seat that cannot be
        "10@4,1e309,nan@&\n",    // a bet of no amount
        "15@9#0#S1,S2,S3@&\n",   // a duel of a seat that cannot be
        "3@@&\n",                // a game over without its fields
        "16@@&\n",               // a pack by nobody
        "7@0,id,name@&\n",       // a seat record cut short
        "1@x#y@&\n",             // a snapshot whose pot is no amount
        "abc@def@&\n",           // a code that is no number
        "\xff\xfe@\xc0\xaf@&\n", // invalid UTF-8
        "no code here&\n",       // a piece without a code
        "16@7@&",                // a pack by nobody, without the line feed after it
    };
    return frames;
}

// Four rooms with stakes of 100, 1000, 10000 and 100000. In the first the raises are 200, 400,
// 1000, 2000 and 4000. As the seen stake opens at 200, the lowest raise is open just to a blind
// player.
std::vector<RoomConfig> standardRooms(int botCount) {
    std::vector<RoomConfig> rooms;
    int64_t base = 100;
    for (const char* id : {"11", "12", "13", "14"}) {
        RoomConfig c;
        c.roomId = id;
        c.baseStake = base;
        c.raiseAmounts = {2 * base, 4 * base, 10 * base, 20 * base, 40 * base};
        c.botCount = botCount;
        rooms.push_back(std::move(c));
        base *= 10;
    }
    return rooms;
}

TableGame::TableGame(RoomConfig config, Bank& bank, TableLink& link, std::function<Clock::time_point()> now)
    : impl_(std::make_unique<Impl>(std::move(config), bank, link, std::move(now))) {}
// Defined here, where Impl is complete, as unique_ptr needs that to delete it. Destruction does
// not refund a running hand, so the owner calls stop() first.
TableGame::~TableGame() = default;
const RoomConfig& TableGame::config() const {
    return impl_->config();
}
TableStats TableGame::stats() const {
    return impl_->stats();
}
void TableGame::received(ConnId conn, const wire::Message& m) {
    impl_->received(conn, m);
}
void TableGame::closed(ConnId conn) {
    impl_->closed(conn);
}
void TableGame::runDue() {
    impl_->runDue();
}
std::optional<TableGame::Clock::time_point> TableGame::nextDue() const {
    return impl_->nextDue();
}
void TableGame::stop() {
    impl_->stop();
}

} // namespace devserver
