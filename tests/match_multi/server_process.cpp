// The ludo-server child process of a test.
#include "tests/match_multi/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace match_multi {
namespace {

using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as an empty string, so the polling loops below treat it as
// nothing logged yet.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& extraArgs) {
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for several servers within one program.
    static std::atomic<int> made{0};
    folder_ = (std::filesystem::temp_directory_path() /
               ("ludo-server-" + std::to_string(::getpid()) + "-" + std::to_string(made++)))
                  .string();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    std::filesystem::create_directories(folder_, ec);
    logFile_ = folder_ + "/stderr";
    const std::string program = std::string(LUDO_BINARY_DIR) + "/ludo-server";
    // Port 0 lets the system pick a free port, so the real address is known only from the log line
    // parsed below.
    std::vector<std::string> args{program, "--listen", "127.0.0.1:0", "--data", folder_ + "/data"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // These pointers reach into the strings of args, which must not change or go away before
    // execv; the null pointer ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int logFd = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (logFd < 0) {
        error_ = "cannot write " + logFile_;
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(logFd, STDERR_FILENO);
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, STDOUT_FILENO);
        ::execv(program.c_str(), argv.data());
        // Reached only when execv fails. _Exit skips the exit handlers and stream buffers copied
        // from the test process, and the parent then finds the child ended in its startup loop.
        std::_Exit(127);
    }
    ::close(logFd);
    if (pid_ < 0) {
        error_ = "fork failed";
        return;
    }
    // "ludo-server: listening on HOST:PORT (plain TCP), ..."
    const std::string mark = "listening on ";
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
        const std::string text = log();
        if (const auto at = text.find(mark); at != std::string::npos) {
            const auto from = at + mark.size();
            const auto end = text.find(' ', from);
            if (end != std::string::npos) {
                address_ = text.substr(from, end - from);
                return;
            }
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is reaped and its id may be reused, so the destructor must not signal it.
            pid_ = -1;
            error_ = "ludo-server ended at once (status " + std::to_string(status) + "): " + text;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error_ = "ludo-server did not start within 30 s: " + log();
}

ServerProcess::~ServerProcess() {
    // The check matters beyond saving a call: kill with -1 would signal every process the user may
    // signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string ServerProcess::log() const { return readAll(logFile_); }

bool ServerProcess::waitForLogLine(const std::string& text, double maxSeconds) const {
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
    for (;;) {
        std::istringstream lines(log());
        for (std::string line; std::getline(lines, line);)
            if (line.find(text) != std::string::npos) return true;
        // Tested after the search, so the log is read at least once even when maxSeconds is 0.
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int ServerProcess::stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace match_multi
