// teenpatti-devserver: the local game server, asset host and table servers for `run` and by hand.

#include "devserver/DevServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

// Read end, then write end, of the pipe that carries a stop signal to main. It is global because
// the handler receives nothing but the signal number.
int stopPipe[2] = {-1, -1};

void onStopSignal(int sig) {
    unsigned char b = static_cast<unsigned char>(sig);
    // write() is async-signal-safe; stream output and mutex locks are not allowed in a handler.
    // The byte holds the signal number itself (SIGINT 2, SIGTERM 15), so main can tell which one
    // arrived.
    ssize_t ignored = write(stopPipe[1], &b, 1);
    (void)ignored;
}

void usage() {
    std::cerr
        << "usage: teenpatti-devserver --install DIR [--http-port N] [--asset-port N] [--table-port N]\n"
           "                           [--bots K] [--bot-avatar I] [--update-version V] [--state FILE]\n"
           "                           [--turn-timeout SECONDS (0 = none)] [--fault METHOD=SPEC]...\n"
           "                           [--asset-fault FILE=SPEC]... [--seed N] [--table-fault "
           "ROOM=TSPEC]...\n"
           "                           [--free-wait SECONDS]\n"
           "  a port of 0 means any free one; the four tables take consecutive ports from --table-port\n"
           "  --bot-avatar I: the first bot of each table wears generated avatar picture I (0..4)\n"
           "  SPEC: refuse[:TEXT] | reply:JSON | delay:MS | notjson | empty | drop[:repeats] | notfound |\n"
           "        short (drop:repeats also drops the same request sent again),\n"
           "        optionally *N for the next N requests;\n"
           "        METHOD 'archive' is the update archive download; FILE is the path after /Dravik/;\n"
           "        faults given for one METHOD or FILE apply one after the other\n"
           "  --free-wait SECONDS: a new player's wait for the first free coins (60)\n"
           "  --seed N: the tables deal and the bots choose the same way every run (room i: N + i)\n"
           "  --table-fault ROOM=TSPEC: ROOM 11..14; TSPEC: refuse[:TEXT] | close | junk | oversized,\n"
           "        optionally *N for the next N joins: a refused join, the connection closed at the\n"
           "        hand's first turn, malformed frames before every turn, one frame over 64 KiB\n";
}

// Sets port and returns true only when the whole text reads as a number up to 65535; otherwise
// port keeps its old value. "8080x" fails because stoul stops after 4 of its 5 characters, and
// empty text fails through the exception stoul throws.
bool readPort(const std::string& text, uint16_t& port) {
    try {
        size_t used = 0;
        unsigned long v = std::stoul(text, &used);
        if (used != text.size() || v > 65535) return false;
        port = static_cast<uint16_t>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// Returns 0 after a stop signal or --help, 1 when the pipe or the server fails, and 2 for a bad
// command line. The server is built only after all options are read, so their order matters only
// among repeated ones.
int main(int argc, char** argv) {
    devserver::DevServerOptions options;
    options.httpPort = 8080;
    options.assetPort = 9001;
    options.tablePort = 9101;
    std::vector<std::pair<std::string, devserver::Fault>> faults, assetFaults;
    bool haveInstall = false;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the current option. i is captured by reference, so ++i also
        // moves the loop past the value, which is then not read as an option. Call it once per
        // option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "teenpatti-devserver: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        auto port = [&](uint16_t& p) {
            std::string v = value();
            if (!readPort(v, p)) {
                std::cerr << "teenpatti-devserver: " << arg << ": not a port: " << v << "\n";
                std::exit(2);
            }
        };
        if (arg == "--install") {
            options.installDir = value();
            haveInstall = true;
        } else if (arg == "--http-port") {
            port(options.httpPort);
        } else if (arg == "--asset-port") {
            port(options.assetPort);
        } else if (arg == "--table-port") {
            port(options.tablePort);
            // The tables use this port and the next three, so 65532 is the highest possible start:
            // 65532 + 3 = 65535. Port 0 passes.
            if (options.tablePort > 65532) {
                std::cerr << "teenpatti-devserver: --table-port leaves no room for four tables\n";
                return 2;
            }
        } else if (arg == "--bots") {
            std::string v = value();
            // Exactly one character from '0' to '4' is accepted, so "04", "+2" and an empty value
            // are refused and the subtraction below stays within 0..4.
            if (v.size() != 1 || v[0] < '0' || v[0] > '4') {
                std::cerr << "teenpatti-devserver: --bots takes 0 to 4\n";
                return 2;
            }
            options.bots = v[0] - '0';
        } else if (arg == "--update-version") {
            options.updateVersion = value();
        } else if (arg == "--state") {
            options.stateFile = value();
        } else if (arg == "--turn-timeout") {
            std::string v = value();
            // -1 marks an unreadable value: it stays when stod throws, and is put back when text
            // such as "5s" has characters left over.
            double seconds = -1;
            try {
                size_t used = 0;
                seconds = std::stod(v, &used);
                if (used != v.size()) seconds = -1;
            } catch (const std::exception&) {
            }
            // Written as a negated >= so that "nan", which stod accepts, is refused too; `seconds
            // < 0` would let it through.
            if (!(seconds >= 0)) {
                std::cerr << "teenpatti-devserver: --turn-timeout takes seconds (0 = no time-out)\n";
                return 2;
            }
            options.turnTimeoutSeconds = seconds;
        } else if (arg == "--bot-avatar") {
            std::string v = value();
            if (v.size() != 1 || v[0] < '0' || v[0] > '4') {
                std::cerr << "teenpatti-devserver: --bot-avatar takes 0 to 4\n";
                return 2;
            }
            options.botAvatar = static_cast<size_t>(v[0] - '0');
        } else if (arg == "--free-wait") {
            std::string v = value();
            try {
                size_t used = 0;
                long long n = std::stoll(v, &used);
                // Leftover characters and out-of-range values throw into the same catch as stoll's
                // own errors, so one message covers them all. The upper limit is one day.
                if (used != v.size() || n < 0 || n > 86400) throw std::out_of_range(v);
                options.store.firstFreeWait = std::chrono::seconds(n);
            } catch (const std::exception&) {
                std::cerr << "teenpatti-devserver: --free-wait takes whole seconds from 0 to 86400\n";
                return 2;
            }
        } else if (arg == "--seed") {
            std::string v = value();
            try {
                size_t used = 0;
                unsigned long long n = std::stoull(v, &used);
                // stoull accepts a minus sign and wraps the value round, so a leading '-' needs
                // its own test. v[0] exists here, because stoull has already thrown on an empty
                // string.
                if (used != v.size() || v[0] == '-' || n > 0xFFFFFFFFull) throw std::out_of_range(v);
                options.seed = static_cast<uint32_t>(n);
            } catch (const std::exception&) {
                std::cerr << "teenpatti-devserver: --seed takes a number from 0 to 4294967295\n";
                return 2;
            }
        } else if (arg == "--table-fault") {
            std::string v = value();
            size_t eq = v.find('=');
            std::string room = v.substr(0, eq);
            auto fault =
                eq == std::string::npos ? std::nullopt : devserver::parseTableFault(v.substr(eq + 1));
            if (!fault || (room != "11" && room != "12" && room != "13" && room != "14")) {
                std::cerr << "teenpatti-devserver: --table-fault " << v << ": does not read\n";
                usage();
                return 2;
            }
            // A second fault for the same room replaces the first, while --fault and --asset-fault
            // collect theirs in a list.
            options.tableFaults[room] = *fault;
        } else if (arg == "--fault" || arg == "--asset-fault") {
            std::string v = value();
            // Only the first '=' separates the name from the SPEC, so the JSON of a reply may hold
            // more of them.
            size_t eq = v.find('=');
            auto fault = eq == std::string::npos ? std::nullopt : devserver::parseFault(v.substr(eq + 1));
            if (!fault || eq == 0) {
                std::cerr << "teenpatti-devserver: " << arg << " " << v << ": does not read\n";
                usage();
                return 2;
            }
            (arg == "--fault" ? faults : assetFaults).emplace_back(v.substr(0, eq), *fault);
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "teenpatti-devserver: unknown option " << arg << "\n";
            usage();
            return 2;
        }
    }
    if (!haveInstall) {
        usage();
        return 2;
    }

    // A stop signal may land on any thread (the sanitizers run threads of their own), so the handler
    // only writes to a pipe that main waits on.
    if (pipe(stopPipe) != 0) {
        std::perror("teenpatti-devserver: pipe");
        return 1;
    }
    // The zeroed flags leave SA_RESTART off, so a signal can interrupt main's read, which the loop
    // there expects. The handlers are installed only once the pipe exists, since they write to it.
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // Writing to a connection that the client has closed then returns an error (EPIPE) instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    static std::mutex logMutex;
    options.log = [](std::string_view line) {
        std::lock_guard lock(logMutex);
        std::cerr << line << "\n";
    };

    try {
        devserver::DevServer server(std::move(options));
        // Faults are handed over in command-line order and before start(), so they are in place
        // for the first request.
        for (auto& [method, fault] : faults)
            server.addFault(method, fault);
        for (auto& [file, fault] : assetFaults)
            server.addAssetFault(file, fault);
        server.start();
        // main prints nothing else to stdout while serving. std::endl flushes, so a parent process
        // reading through a pipe gets the line at once.
        std::cout << server.listeningLine() << std::endl;
        std::cerr << "teenpatti-devserver: game server " << server.servletUrl() << ", update version "
                  << server.updateVersion() << "\n";
        unsigned char sig = 0;
        // Blocks until the handler writes its byte. EINTR means a signal broke off the read, so it
        // is tried again and can then find the byte in the pipe.
        while (read(stopPipe[0], &sig, 1) < 0 && errno == EINTR) {
        }
        std::cerr << "teenpatti-devserver: stopping (" << (sig == SIGINT ? "SIGINT" : "SIGTERM") << ")\n";
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "teenpatti-devserver: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
