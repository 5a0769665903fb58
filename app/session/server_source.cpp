// The network clients of a ludo-server as a session's online source.
#include "app/session/online_source.h"

namespace app {

// This build has no network client yet: refuse the address rather than quietly serve the run from
// the embedded hub instead of the named server.
std::unique_ptr<OnlineSource> makeServerSource(const std::string& address, const SessionConfig&, std::string& error) {
    error = "--server " + address +
            ": this build has no network client yet; run without --server to use the embedded services";
    return nullptr;
}

}  // namespace app
