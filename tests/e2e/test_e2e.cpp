// Runs the shipped executables the way `scripts/run` does: the devserver on loopback announcing
// a newer module, then the launcher headless on a copy of the install tree and an empty storage
// folder. The launcher must download, verify and unpack the module, load it from storage and
// show the first scene: the login view, built once its atlases have loaded.

#include <chrono>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path buildDir() {
    const char* b = std::getenv("DRAVIK_BUILD_DIR");
    return b ? fs::path(b) : fs::current_path();
}

// A child process whose standard output and error are read through one pipe.
class Child {
public:
    explicit Child(std::vector<std::string> argv) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> args;
            for (auto& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            wait(20000);
        }
        if (out_ >= 0) close(out_);
    }

    // Reads what arrived until `pattern` is in the output or `ms` pass.
    bool waitFor(const std::regex& pattern, int ms) {
        for (int waited = 0; waited < ms; waited += 100) {
            if (std::regex_search(text_, pattern)) return true;
            if (!readSome(100) && exited_) return std::regex_search(text_, pattern);
        }
        return std::regex_search(text_, pattern);
    }
    // Waits for the process to end; returns its exit status, or -1 when it did not end in time.
    int wait(int ms) {
        // Timed by the clock: once the child has closed its output, reading returns at once,
        // and tearing a large process down may take longer than a count of such rounds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                while (readSome(0)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (!readSome(50)) usleep(50000); // the output may be closed before the process ends
        }
        return -1;
    }
    const std::string& output() const { return text_; }

private:
    bool readSome(int ms) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        text_.append(buf, size_t(n));
        return true;
    }
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string text_;
};

} // namespace

TEST(EndToEnd, FirstStartUpdatesFromTheDevserverAndShowsTheFirstScene) {
    const fs::path build = buildDir();
    const fs::path work = build / "test-tmp" / ("e2e_" + std::to_string(getpid()));
    fs::remove_all(work);
    const fs::path tree = work / "install", storage = work / "storage";
    fs::create_directories(work);
    fs::copy(build / "install", tree, fs::copy_options::recursive);
    // No packaged module version: the first start must download one.
    fs::remove(tree / "assets/Dravik_main/config.xml");

    Child server({(build / "bin/teenpatti-devserver").string(), "--install", tree.string(), "--http-port",
                  "0", "--asset-port", "0", "--table-port", "0", "--bots", "0", "--update-version", "0.2"});
    std::smatch m;
    ASSERT_TRUE(server.waitFor(std::regex("listening http=(\\d+) "), 60000)) << server.output();
    std::string out = server.output();
    ASSERT_TRUE(std::regex_search(out, m, std::regex("listening http=(\\d+) ")));
    const std::string url = "http://127.0.0.1:" + m[1].str() + "/vantaro/TeenpattiClientServlet";
    {
        std::ofstream xml(tree / "server.xml", std::ios::trunc);
        xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><platform>google</platform>"
               "<version>0.1</version><facebook></facebook><httpUrl>"
            << url << "</httpUrl><httpUrlDebug>" << url << "</httpUrlDebug></data>\n";
    }

    Child game({(build / "bin/teenpatti").string(), "--install", tree.string(), "--storage", storage.string(),
                "--headless", "--exit-after-scene", "10"});
    int status = game.wait(180000);
    const std::string log = game.output();
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("module loaded from storage"), std::string::npos) << log;
    EXPECT_NE(log.find("cutoverGame: Dravik_login shown"), std::string::npos) << log;
    EXPECT_NE(log.find("view built: Dravik_login"), std::string::npos) << log;
    EXPECT_EQ(log.find("no scene for"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(storage / "assets/Dravik_main/Dravik_main.so"));
    EXPECT_TRUE(fs::exists(storage / "assets/Dravik_main/config.xml"));
    EXPECT_EQ(log.find("missing texture"), std::string::npos) << log;
    // The device id never reaches the trace whole.
    std::ifstream idFile(storage / "device-id");
    std::string id;
    std::getline(idFile, id);
    if (id.size() >= 8) {
        EXPECT_EQ(log.find(id), std::string::npos);
    }
    fs::remove_all(work);
}

// The command line of the shipped launcher: --help, and a storage folder it cannot make.
TEST(EndToEnd, HelpPrintsTheUsageAndAStorageFolderThatCannotBeMadeIsNamed) {
    const fs::path build = buildDir();
    const std::string game = (build / "bin/teenpatti").string();
    for (const char* flag : {"--help", "-h"}) {
        Child help({game, flag});
        EXPECT_EQ(help.wait(60000), 0) << help.output();
        EXPECT_NE(help.output().find("usage: teenpatti --install DIR --storage DIR"), std::string::npos)
            << help.output();
    }

    const fs::path work = build / "test-tmp" / ("e2e_folders_" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    std::ofstream(work / "plain-file") << "x";
    const fs::path storage = work / "plain-file" / "storage";
    Child bad({game, "--install", (build / "install").string(), "--storage", storage.string(), "--headless"});
    EXPECT_EQ(bad.wait(60000), 2) << bad.output();
    EXPECT_NE(bad.output().find("cannot make the storage folder " + storage.string() + ": Not a directory"),
              std::string::npos)
        << bad.output();
    fs::remove_all(work);
}
