#pragma once

// The shipped executables as child processes: one whose output is read as it comes, and the
// devserver on ephemeral loopback ports over a copy of the install tree, with the copy's
// server.xml and settings.json pointed at it.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

inline fs::path buildDir() {
    const char* b = std::getenv("DRAVIK_BUILD_DIR");
    return b ? fs::path(b) : fs::current_path();
}

inline fs::path sourceDir() {
    const char* s = std::getenv("DRAVIK_SOURCE_DIR");
    return s ? fs::path(s) : fs::current_path();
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
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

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

// A work folder under the build's test-tmp with a copy of the install tree that has no packaged
// module version (so a first start downloads the module), and the devserver executable serving it
// on ephemeral ports. `ready()` is false (and `problem` says why) when the server did not start.
class DevWorld {
public:
    explicit DevWorld(const std::string& name, std::vector<std::string> serverArgs = {})
        : work(buildDir() / "test-tmp" / (name + "_" + std::to_string(getpid()))), tree(work / "install") {
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(buildDir() / "install", tree, fs::copy_options::recursive);
        fs::remove(tree / "assets/Dravik_main/config.xml");
        std::vector<std::string> argv{(buildDir() / "bin/teenpatti-devserver").string(),
                                      "--install",
                                      tree.string(),
                                      "--http-port",
                                      "0",
                                      "--asset-port",
                                      "0",
                                      "--table-port",
                                      "0"};
        argv.insert(argv.end(), serverArgs.begin(), serverArgs.end());
        server_ = std::make_unique<Child>(argv);
        const std::regex listening("listening http=(\\d+) assets=(\\d+) ");
        std::smatch m;
        if (!server_->waitFor(listening, 60000)) {
            problem = "the devserver did not start:\n" + server_->output();
            return;
        }
        const std::string out = server_->output();
        std::regex_search(out, m, listening);
        servletUrl = "http://127.0.0.1:" + m[1].str() + "/vantaro/TeenpattiClientServlet";
        assetHost = "http://127.0.0.1:" + m[2].str();
        std::ofstream xml(tree / "server.xml", std::ios::trunc);
        xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><platform>google</platform>"
               "<version>0.1</version><facebook></facebook><httpUrl>"
            << servletUrl << "</httpUrl><httpUrlDebug>" << servletUrl << "</httpUrlDebug></data>\n";
        // The asset host (sounds, avatars) is the one just started.
        std::ifstream in(tree / "settings.json");
        std::stringstream settings;
        settings << in.rdbuf();
        in.close();
        const std::string text =
            std::regex_replace(settings.str(), std::regex("\"assetHost\"\\s*:\\s*\"[^\"]*\""),
                               "\"assetHost\": \"" + assetHost + "\"");
        std::ofstream(tree / "settings.json", std::ios::trunc) << text;
    }
    ~DevWorld() {
        server_.reset();
        std::error_code ec;
        if (!keep) fs::remove_all(work, ec);
    }

    bool ready() const { return problem.empty(); }
    const std::string& serverLog() const { return server_->output(); }

    const fs::path work, tree;
    std::string servletUrl, assetHost, problem;
    bool keep = false; // leave the work folder for a look after a failure

private:
    std::unique_ptr<Child> server_;
};

} // namespace e2e
