// Child processes for the crash tests.
#include "tests/crash/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace crashtest {

// Runs a program as a child whose standard output goes into a pipe, and turns that output into
// acknowledgement numbers. The constructor forks and keeps the read end, and nextAck() cuts the
// byte stream into lines through buffer_. kill() and wait() share reaped_ and status_, so a child
// is reaped once and its status stays readable. Output left in the pipe can still be read after
// the child is dead.
std::string helperPath(const std::string& name) { return std::string(LUDO_BINARY_DIR) + "/tests/helpers/" + name; }

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    int pipeFds[2];
    // Close-on-exec drops both original ends in the new program; the copy dup2 makes on standard
    // output lacks the flag and survives.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's write end had to be closed first: while it is open, nextAck() would never see
    // the end of the output.
    out_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    if (!reaped_) kill();
    if (out_ >= 0) ::close(out_);
}

std::optional<unsigned long long> ChildProcess::nextAck() {
    while (true) {
        // One read may bring several lines: "ack 7\nack 8\n" returns 7 now and 8 on the next call,
        // without reading again.
        const auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            const std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            if (line.rfind("ack ", 0) == 0) return std::strtoull(line.c_str() + 4, nullptr, 10);
            continue;
        }
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // An unfinished last line is dropped, so "ack 1" cut from "ack 12" never counts.
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

bool ChildProcess::kill() {
    if (reaped_) return false;
    ::kill(pid_, SIGKILL);
    wait();
    // A child that had already exited keeps its exit status despite the signal, which gives false.
    return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
}

int ChildProcess::wait() {
    if (!reaped_) {
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

}  // namespace crashtest
