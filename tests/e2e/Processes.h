#pragma once

// The shipped executables as child processes: one whose output is read as it comes, and the
// devserver on ephemeral loopback ports over a copy of the install tree, with the copy's
// server.xml and settings.json pointed at it.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <zip.h>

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

// A whole file as text; empty when it cannot be read.
inline std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child process whose standard output and error are read through one pipe, or, for a process
// that talks for longer than anybody reads (a server), through a file it writes.
class Child {
public:
    explicit Child(std::vector<std::string> argv, const fs::path& logFile = {}) {
        int fds[2] = {-1, -1};
        if (logFile.empty()) {
            if (pipe(fds) != 0) return;
        } else {
            fds[1] = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            fds[0] = open(logFile.c_str(), O_RDONLY | O_CLOEXEC);
            if (fds[0] < 0 || fds[1] < 0) return;
            file_ = true;
        }
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // Ends with a test that is killed or crashes, instead of living on under init; the
            // parent may have gone before the request took hold.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            // Nothing else the test holds (a lock a caller took, for one) goes with the child.
            close_range(3, ~0u, 0);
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
        // ::kill: the member kill(signal, ms) would take the pid for a signal.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGTERM);
            if (wait(20000) < 0) {
                ::kill(pid_, SIGKILL);
                wait(20000);
            }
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
    // Reads what has arrived and, once the process has ended, gives its exit status (as wait does).
    std::optional<int> finished() {
        readNow();
        if (!exited_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
            exited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            readNow();
        }
        return status_;
    }
    // Sends the signal (SIGKILL: the app killed) and waits for the end.
    int kill(int signal, int ms = 20000) {
        if (!exited_) ::kill(pid_, signal);
        return wait(ms);
    }
    // Waits for the process to end; returns its exit status, or -1 when it did not end in time.
    int wait(int ms) {
        if (exited_) return status_;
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
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return status_;
            }
            if (!readSome(50)) usleep(50000); // the output may be closed before the process ends
        }
        return -1;
    }
    const std::string& output() const { return text_; }
    // Reads whatever has arrived, without waiting.
    void readNow() {
        while (readSome(0)) {
        }
    }

private:
    bool readSome(int ms) {
        if (out_ < 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) {
            if (file_ && ms > 0) usleep(useconds_t(ms) * 1000); // the end of the file so far
            return false;
        }
        text_.append(buf, size_t(n));
        return true;
    }
    pid_t pid_ = -1;
    int out_ = -1;
    bool file_ = false;
    bool exited_ = false;
    int status_ = -1;
    std::string text_;
};

// What a world's install tree and server hold besides the defaults.
struct WorldOptions {
    // The tree has no module version, so a first start downloads the module; else it loads the
    // install tree's own module with no update due.
    bool update = true;
    // Neither the tree nor the update archive carries the sounds: the game downloads the lobby
    // music and the table sounds from the asset host and keeps them in storage.
    bool soundsOnAssetHost = false;
    std::string facebookAppId; // server.xml's <facebook>: empty, no Facebook login
};

// A copy of a folder whose files are hard links of the originals, else a plain copy where links
// cannot be made. Nothing changes a file of such a copy in place: what is changed is written anew
// (writeAnew), so the original stays as it is.
inline void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (!ec) return;
    fs::remove_all(to, ec);
    fs::copy(from, to, fs::copy_options::recursive);
}

// A file of such a copy replaced by `text`, never written through its link.
inline void writeAnew(const fs::path& p, const std::string& text) {
    std::error_code ec;
    fs::remove(p, ec);
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// The update archive `from` without its sound files, signed with the development key as `to`
// (and `to`.sig). Entries are removed in place, so nothing is compressed again. Empty when all
// went well, else what failed.
inline std::string archiveWithoutSounds(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove(to, ec); // a link into the install tree: the copy must be a file of its own
    fs::remove(fs::path(to).concat(".sig"), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return "cannot copy " + from.string() + ": " + ec.message();
    int error = 0;
    zip_t* z = zip_open(to.c_str(), 0, &error);
    if (!z) return "cannot open " + to.string();
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z, zip_uint64_t(i), 0);
        if (name && std::string_view(name).starts_with("assets/audio/")) zip_delete(z, zip_uint64_t(i));
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return "cannot write " + to.string();
    }
    Child sign({(buildDir() / "bin/modsign").string(), "sign",
                (buildDir() / "devkeys/update-signing.pem").string(), to.string(), to.string() + ".sig"});
    return sign.wait(60000) == 0 ? std::string() : "modsign sign failed: " + sign.output();
}

// A work folder under the build's test-tmp with a copy of the install tree (by default without a
// packaged module version, so a first start downloads the module), and the devserver executable
// serving it on ephemeral ports with its state in `state`. `ready()` is false (and `problem` says
// why) when the server did not start.
class DevWorld {
public:
    explicit DevWorld(const std::string& name, std::vector<std::string> serverArgs = {},
                      WorldOptions options = {})
        : work(buildDir() / "test-tmp" / (name + "_" + std::to_string(getpid()))), tree(work / "install"),
          state(work / "state.json") {
        fs::remove_all(work);
        fs::create_directories(work);
        copyTree(buildDir() / "install", tree);
        if (options.update) fs::remove(tree / "assets/Dravik_main/config.xml");
        fs::path serverTree = tree;
        if (options.soundsOnAssetHost) {
            // The server keeps the sounds for its asset host and serves an archive without them.
            serverTree = work / "server";
            copyTree(buildDir() / "install", serverTree);
            problem =
                archiveWithoutSounds(buildDir() / "install/Dravik_main.zip", serverTree / "Dravik_main.zip");
            if (!problem.empty()) return;
            fs::remove_all(tree / "assets/Dravik_main/assets/audio");
        }
        std::vector<std::string> argv{(buildDir() / "bin/teenpatti-devserver").string(),
                                      "--install",
                                      serverTree.string(),
                                      "--http-port",
                                      "0",
                                      "--asset-port",
                                      "0",
                                      "--table-port",
                                      "0",
                                      "--state",
                                      state.string()};
        argv.insert(argv.end(), serverArgs.begin(), serverArgs.end());
        // Without the tree's config.xml the server would announce version 0; it announces the
        // version its archive holds, which the launcher checks against the archive's own.
        if (options.update && std::find(argv.begin(), argv.end(), "--update-version") == argv.end()) {
            std::smatch v;
            const std::string config = readAll(buildDir() / "install/assets/Dravik_main/config.xml");
            if (std::regex_search(config, v, std::regex("<version>\\s*([^<\\s]+)\\s*</version>")))
                argv.insert(argv.end(), {"--update-version", v[1].str()});
        }
        server_ = std::make_unique<Child>(argv, work / "devserver.log");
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
        writeAnew(tree / "server.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><platform>google</platform>"
                  "<version>0.1</version><facebook>" +
                      options.facebookAppId + "</facebook><httpUrl>" + servletUrl +
                      "</httpUrl><httpUrlDebug>" + servletUrl + "</httpUrlDebug></data>\n");
        // The asset host (sounds, avatars) is the one just started.
        std::ifstream in(tree / "settings.json");
        std::stringstream settings;
        settings << in.rdbuf();
        in.close();
        const std::string text =
            std::regex_replace(settings.str(), std::regex("\"assetHost\"\\s*:\\s*\"[^\"]*\""),
                               "\"assetHost\": \"" + assetHost + "\"");
        writeAnew(tree / "settings.json", text);
    }
    ~DevWorld() {
        server_.reset();
        std::error_code ec;
        if (!keep) fs::remove_all(work, ec);
    }

    bool ready() const { return problem.empty(); }
    // What the server printed so far (one line per request and table event).
    const std::string& serverLog() const {
        if (server_) server_->readNow();
        return server_ ? server_->output() : problem;
    }

    const fs::path work, tree, state;
    std::string servletUrl, assetHost, problem;
    bool keep = false; // leave the work folder for a look after a failure

private:
    std::unique_ptr<Child> server_;
};

} // namespace e2e
