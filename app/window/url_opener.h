// Opens outside addresses (web pages, store pages) for the window front end: only http(s)
// addresses, never through a shell; anything else is only logged.
#pragma once

#include <string>
#include <vector>

namespace app {

class UrlOpener {
public:
    void open(const std::string& address);
    // Lets finished helper processes go (once a frame).
    void reap();

private:
    std::vector<int> children_;
};

// Whether `address` may be opened: an http(s) address on one line.
bool openableAddress(const std::string& address);

}  // namespace app
