// The desktop's opener: xdg-open through a fixed argument list.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "app/window/url_opener.h"

// The spawned helper gets this process's environment, through which xdg-open finds the user's
// desktop session.
extern char** environ;

namespace app {

void UrlOpener::open(const std::string& address) {
    std::fprintf(stderr, "ludo: open %s\n", address.c_str());
    if (!openableAddress(address)) return;
    std::string prog = "xdg-open", arg = address;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0)
        children_.push_back(pid);
    else
        std::fprintf(stderr, "ludo: xdg-open is not available; open %s by hand\n", address.c_str());
}

void UrlOpener::reap() {
    // WNOHANG makes waitpid return 0 while a child still runs, which keeps it listed. A finished
    // child's pid or an error of -1 drops it, so the frame never waits.
    std::erase_if(children_, [](int p) { return waitpid(p, nullptr, WNOHANG) != 0; });
}

}  // namespace app
