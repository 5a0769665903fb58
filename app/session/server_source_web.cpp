// A web page's online source: the network clients of a ludo-server, over a WebSocket to its
// WebSocket listener (ws://HOST:PORT, wss://HOST:PORT; a CA file means wss:// too, the browser
// checking the certificate against its own trusted ones).
#include "app/session/online_source.h"
#include "app/session/session.h"
#include "services/net/net_services.h"

namespace app {
namespace {

class WebServerSource : public OnlineSource {
public:
    explicit WebServerSource(services::net::LinkConfig link) : link_(std::move(link)) {}
    void connect(platform::Device& device) override { services::net::connectToServer(device, link_); }
    void advance(double) override {}

private:
    services::net::LinkConfig link_;
};

}  // namespace

std::unique_ptr<OnlineSource> makeServerSource(const std::string& address, const SessionConfig& config,
                                               std::string& error) {
    services::net::LinkConfig link;
    if (address == "local") {
        error = "--server local: a web page runs no ludo-server of its own";
        return nullptr;
    }
    if (!services::net::parseServerAddress(address, link, error)) {
        error = "--server " + address + ": " + error;
        return nullptr;
    }
    if (!config.serverCaFile.empty()) link.tls = true;
    return std::make_unique<WebServerSource>(link);
}

}  // namespace app
