// What both openers accept.
#include "app/window/url_opener.h"

namespace app {

bool openableAddress(const std::string& address) {
    const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
    return web && address.find_first_of("\r\n") == std::string::npos;
}

}  // namespace app
