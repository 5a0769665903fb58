// Starting a helper program as a child process, reading its "ack N" lines, and killing it with
// SIGKILL at a moment of the test's choosing.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace crashtest {

// The path of a helper program built from tests/*/helpers/NAME.cpp.
std::string helperPath(const std::string& name);

class ChildProcess {
public:
    // Starts `program` with `args`; its standard output comes back through nextAck().
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The number of the next "ack N" line; none once the child has closed its output.
    std::optional<unsigned long long> nextAck();
    // SIGKILL, then waits for the child. True when the kill ended it (false: it had already exited).
    bool kill();
    // Waits for the child to end by itself; its exit status (-1 when a signal ended it).
    int wait();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace crashtest
