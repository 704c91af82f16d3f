// teenpatti-devserver as a process: its listening line, a request, and a clean stop on a signal.

#include "Fixture.h"

#include <asio.hpp>
#include <csignal>
#include <poll.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

using namespace devtest;

namespace {

// A child process whose standard output is read through a pipe. The destructor kills and collects
// a child that wait() has not seen end, so a failed assertion leaves no server running.
struct Child {
    pid_t pid = -1;
    int out = -1;

    explicit Child(std::vector<std::string> args) {
        int fds[2];
        // After a failed pipe or fork, pid is -1, which the test's check on pid reports.
        if (pipe(fds) != 0) return;
        // execv wants an array of char pointers closed by a null pointer. They point into args, a
        // by-value parameter that lives through the fork, and are built before it so that the
        // child has only system calls left to make.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and output buffers
            // inherited from the test process, and 127 is the shell's usual status for a command
            // that cannot be run.
            _exit(127);
        }
        // The parent has to give up its copy of the write end, or read() would never report the
        // end of the output once the child is gone.
        close(fds[1]);
        out = fds[0];
    }
    ~Child() {
        // Once waitpid has collected the child, the system may give its pid to another process, so
        // it must not be signalled any more.
        if (pid > 0 && !waited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }

    // The first line of its standard output, waiting at most the given time.
    std::string firstLine(int timeoutMs) {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out, POLLIN, 0};
            // Waiting in steps of 100 ms lets the loop look at the deadline even while nothing
            // arrives.
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = read(out, buf, sizeof buf);
            // Zero is the end of the output: the child is gone or closed it, and no line can
            // follow.
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        // Without a line end, find() gives npos and the whole partial text is returned, which then
        // shows up in the failure message.
        return line.substr(0, line.find('\n'));
    }

    // The exit status, waiting at most the given time; -1 if it did not end.
    int wait(int timeoutMs) {
        // Asks without blocking and pauses 10 ms between tries, so 30000 allows 3001 tries.
        for (int waitedMs = 0; waitedMs <= timeoutMs; waitedMs += 10) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                waited = true;
                // An end by signal is reported as 128 plus its number, as shells do, so it cannot
                // be mistaken for an exit status of 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }

    bool waited = false;
};

std::string exe() {
    return std::string(std::getenv("DRAVIK_BUILD_DIR")) + "/bin/teenpatti-devserver";
}

TEST(Executable, PrintsItsListeningLineServesAndStopsOnSignals) {
    TempDir dir;
    makeInstallTree(dir.path);
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        // Port 0 lets the system pick free ports, which the test learns from the listening line.
        // The two getNotices faults have a count of one each and so answer one request after the
        // other.
        Child c({exe(),
                 "--install",
                 dir.path.string(),
                 "--http-port",
                 "0",
                 "--asset-port",
                 "0",
                 "--table-port",
                 "0",
                 "--bots",
                 "2",
                 "--update-version",
                 "0.2",
                 "--state",
                 (dir.path / "state.json").string(),
                 "--fault",
                 "getNotices=refuse:Closed today*1",
                 "--fault",
                 "getNotices=refuse:Closed again*1",
                 "--seed",
                 "42",
                 "--table-fault",
                 "12=refuse:Not today",
                 "--asset-fault",
                 "avatars/a1.png=notfound*1",
                 "--bot-avatar",
                 "1"});
        ASSERT_GT(c.pid, 0);
        std::string line = c.firstLine(30000);
        std::smatch m;
        // The whole line has to match. Groups 1 and 2 are the HTTP and asset ports and 3 to 6 the
        // four table ports, so m[4] below is the second table, the one that the fault for 12 hits.
        ASSERT_TRUE(std::regex_match(
            line, m, std::regex(R"(listening http=(\d+) assets=(\d+) tables=(\d+),(\d+),(\d+),(\d+))")))
            << line;
        std::string http = "http://127.0.0.1:" + m[1].str();

        // Kept in one variable because the signature has to cover the exact bytes sent. kKey is
        // the signing key that makeInstallTree writes to settings.json.
        std::string datas = R"({"platform":"google"})";
        auto r = request(http + "/vantaro/TeenpattiClientServlet",
                         {{"methodName", "getUpdate"},
                          {"datas", datas},
                          {"sign", devserver::requestSignature(datas, "", kKey)},
                          {"cache", "1"}});
        ASSERT_TRUE(passes(r.parsed())) << r.body;
        // content is JSON inside a JSON string and needs a second parse. The 0.2 comes from
        // --update-version and replaces the 0.1 of config.xml.
        EXPECT_EQ(nlohmann::json::parse(r.parsed()["data"]["content"].get<std::string>())["main"]["ver"],
                  0.2);
        datas = R"({"playerId":"1"})";
        r = request(http + "/vantaro/TeenpattiClientServlet",
                    {{"methodName", "getNotices"},
                     {"datas", datas},
                     {"sign", devserver::requestSignature(datas, "", kKey)},
                     {"cache", "1"}});
        EXPECT_EQ(r.parsed()["data"], "Closed today");
        r = request(http + "/vantaro/TeenpattiClientServlet",
                    {{"methodName", "getNotices"},
                     {"datas", datas},
                     {"sign", devserver::requestSignature(datas, "", kKey)},
                     {"cache", "1"}});
        EXPECT_EQ(r.parsed()["data"], "Closed again") << "a second fault of one method comes after the first";
        {
            // The middle room's table refuses every join.
            asio::io_context io;
            asio::ip::tcp::socket table(io);
            table.connect({asio::ip::address_v4::loopback(), uint16_t(std::stoi(m[4].str()))});
            asio::write(table, asio::buffer(std::string("2@10001@&\n")));
            std::string got;
            std::error_code ec;
            char buf[256];
            // Reads until the stream ends, as the answer may come in pieces. The comparison
            // therefore also shows that the table closes the connection after the refusal and
            // sends nothing else.
            for (size_t n; (n = table.read_some(asio::buffer(buf), ec)) > 0 && !ec;)
                got.append(buf, n);
            EXPECT_EQ(got, "50@Not today#1@&\n");
        }
        EXPECT_EQ(request("http://127.0.0.1:" + m[2].str() + "/Dravik/bgplay.mp3", {}, true).body,
                  "ID3-bgplay");
        const std::string avatar = "http://127.0.0.1:" + m[2].str() + "/Dravik/avatars/a1.png";
        // The asset fault has a count of one, so the first request uses it up and the second gets
        // the picture.
        EXPECT_EQ(request(avatar, {}, true).httpStatus, 404);
        EXPECT_EQ(request(avatar, {}, true).httpStatus, 200);

        kill(c.pid, sig);
        // Zero needs a normal exit. Had the signal itself ended the process, wait() would give 143
        // for SIGTERM or 130 for SIGINT.
        EXPECT_EQ(c.wait(30000), 0);
    }
}

// Arguments that cannot be used end the process with 2; a missing install folder or a port in use
// ends it with 1.
TEST(Executable, RefusesBadArgumentsAMissingInstallTreeAndATakenPort) {
    TempDir dir;
    TempDir tree;
    makeInstallTree(tree.path);
    asio::io_context io;
    // Stays open and listening for the whole test, so the port is in use when the last case tries
    // to take it.
    asio::ip::tcp::acceptor taken(io, {asio::ip::address_v4::loopback(), 0});
    std::string takenPort = std::to_string(taken.local_endpoint().port());
    // Some values lie just outside a range: 70000 is above the highest port, 65535, and 4294967296
    // is 2^32, one more than an unsigned 32-bit number holds.
    struct Case {
        std::vector<std::string> args;
        int exit;
    } cases[] = {
        {{}, 2},
        {{"--install", dir.path.string(), "--http-port", "70000"}, 2},
        {{"--install", dir.path.string(), "--bots", "9"}, 2},
        {{"--install", dir.path.string(), "--fault", "getShops=explode"}, 2},
        {{"--install", dir.path.string(), "--asset-fault", "bgplay.mp3"}, 2},
        {{"--install", dir.path.string(), "--bot-avatar", "5"}, 2},
        {{"--install", dir.path.string(), "--what"}, 2},
        {{"--install", dir.path.string(), "--seed", "-1"}, 2},
        {{"--install", dir.path.string(), "--seed", "4294967296"}, 2},
        {{"--install", dir.path.string(), "--table-fault", "15=close"}, 2},
        {{"--install", dir.path.string(), "--table-fault", "11=shout"}, 2},
        {{"--install", dir.path.string(), "--table-fault", "11"}, 2},
        {{"--install", (dir.path / "nothing-here").string(), "--http-port", "0", "--asset-port", "0",
          "--table-port", "0"},
         1},
        {{"--install", tree.path.string(), "--http-port", takenPort, "--asset-port", "0", "--table-port",
          "0"},
         1},
    };
    for (auto& c : cases) {
        // execv takes the path from the first argument, so the program has to lead the list.
        std::vector<std::string> args{exe()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Child child(args);
        EXPECT_EQ(child.wait(30000), c.exit) << (c.args.empty() ? "(none)" : c.args.back());
    }
}

} // namespace
