// A ludo-server started as a child process of a test: on a free port it picks itself, with a data
// folder of its own, its standard error kept in a file the test reads (the service's log lines).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace match_multi {

class ServerProcess {
public:
    // Starts build/ludo-server with `extraArgs` after --listen and --data, and waits (in real time,
    // generously) for its "listening on" line.
    explicit ServerProcess(const std::vector<std::string>& extraArgs = {});
    // Kills a server still running and removes its folder.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // "HOST:PORT" to reach it; empty when it did not start (error() says why).
    const std::string& address() const { return address_; }
    const std::string& error() const { return error_; }
    // Everything it wrote to standard error so far.
    std::string log() const;
    // Waits in real time, up to `maxSeconds`, for a line of its log holding `text`.
    bool waitForLogLine(const std::string& text, double maxSeconds = 30) const;
    // SIGTERM, then waits for it to end: its exit status (-1 when a signal ended it).
    int stop();

private:
    std::string folder_;
    std::string logFile_;
    std::string address_;
    std::string error_;
    pid_t pid_ = -1;
};

}  // namespace match_multi
