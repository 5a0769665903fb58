// The browser's opener: an outside address opens in a new tab, cut off from the game's page.
#include <emscripten.h>

#include <cstdio>

#include "app/window/url_opener.h"

namespace app {

// clang-format off
EM_JS(void, ludo_open_address, (const char* address), {
    window.open(UTF8ToString(address), '_blank', 'noopener,noreferrer');
});
// clang-format on

void UrlOpener::open(const std::string& address) {
    std::fprintf(stderr, "ludo: open %s\n", address.c_str());
    if (openableAddress(address)) ludo_open_address(address.c_str());
}

void UrlOpener::reap() {}

}  // namespace app
