// A web page reaches no ludo-server yet: the session runs on the embedded services.
#include "app/session/online_source.h"

namespace app {

std::unique_ptr<OnlineSource> makeServerSource(const std::string& address, const SessionConfig&, std::string& error) {
    error = "--server " + address + ": the browser build plays on its own services only";
    return nullptr;
}

}  // namespace app
