// The local crash-report stand-in: signal handlers that write "crash-report.txt" and re-raise.
#include "services/crash/crash_reporter.h"

#if !defined(__EMSCRIPTEN__)  // the browser has the header but no backtrace
#include <execinfo.h>
// Installs handlers for five fatal signals that write the signal and, where available, a backtrace
// to a file, then let the process die of the same signal. startCrashReports prepares the path and
// the unwinder in advance, so that onFatal only has to open, write and close.
#define LUDO_HAS_BACKTRACE 1
#endif
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace services {
namespace {

// A fixed buffer, so the handler needs no allocation to know its file.
char g_path[4096] = "crash-report.txt";
volatile sig_atomic_t g_started = 0;

// Loops because write may take only part of the text; an error ends it quietly.
void writeAll(int fd, const char* s) {
    ssize_t left = static_cast<ssize_t>(std::strlen(s));
    while (left > 0) {
        const ssize_t n = ::write(fd, s, static_cast<size_t>(left));
        if (n <= 0) return;
        s += n;
        left -= n;
    }
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGBUS:
            return "SIGBUS";
        default:
            return "unknown";
    }
}

void onFatal(int sig) {
    // Only async-signal-safe calls from here on.
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        writeAll(fd, "fatal signal ");
        char num[16];
        int n = sig, k = 0;
        char rev[16];
        // Digits come out last first and are turned round below: 10 gives '0', '1', then "10".
        // Stopping at 15 leaves room for the closing zero.
        do {
            rev[k++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n && k < 15);
        for (int i = 0; i < k; ++i) num[i] = rev[k - 1 - i];
        num[k] = 0;
        writeAll(fd, num);
        writeAll(fd, " (");
        writeAll(fd, signalName(sig));
        writeAll(fd, ")\nbacktrace:\n");
#if LUDO_HAS_BACKTRACE
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
#else
        writeAll(fd, "(not available here)\n");
#endif
        ::close(fd);
    }
    // Without the default action restored, the raise would lead back into this handler instead of
    // ending the process.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void startCrashReports(const std::string& dataFolder) {
    const std::string path = (dataFolder.empty() ? std::string(".") : dataFolder) + "/crash-report.txt";
    // strncpy adds no terminator when it cuts a long path, hence the next line.
    std::strncpy(g_path, path.c_str(), sizeof g_path - 1);
    g_path[sizeof g_path - 1] = 0;
    // Placed after the path is stored, so a later call still moves the report without installing
    // the handlers again.
    if (g_started) return;
    g_started = 1;
#if LUDO_HAS_BACKTRACE
    void* warm[1];
    ::backtrace(warm, 1);  // loads the unwinder now, not inside the handler
#endif
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) std::signal(sig, onFatal);
}

}  // namespace services
