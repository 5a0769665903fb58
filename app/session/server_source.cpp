// The network clients of a ludo-server as a session's online source; "local" runs the server itself.
#include <filesystem>

#include "app/session/online_source.h"
#include "app/session/session.h"
#include "server/server.h"
#include "services/net/asio.h"
#include "services/net/net_services.h"
#include "services/net/tls.h"

namespace app {
namespace {

class ServerSource : public OnlineSource {
public:
    explicit ServerSource(services::net::LinkConfig link) : link_(std::move(link)) {}

    // Starts the run's own server on a free loopback port.
    bool startLocal(const SessionConfig& config, std::string& error) {
        io_ = std::make_unique<asio::io_context>(1);
        server::ServerConfig sc;
        sc.port = 0;
        if (!config.dataRoot.empty()) sc.dataFolder = (std::filesystem::path(config.dataRoot) / "server").string();
        if (config.repeatableAccountIds) sc.newAccountId = repeatableAccountIds();
        sc.drawDice = config.serviceDice;
        sc.log = [](std::string_view) {};  // its connection lines would interleave with the trace
        server_ = server::Server::create(*io_, sc, error);
        if (!server_) {
            error = "the run's own ludo-server could not start: " + error;
            return false;
        }
        link_.host = "127.0.0.1";
        link_.port = server_->port();
        link_.afterWrite = [this] { advance(0); };
        link_.retrySeconds = 0;  // the server is right here: a cut socket comes back at the next frame
        return true;
    }

    ~ServerSource() override {
        if (server_) {
            server_->stop("the run is over");
            advance(0);
        }
    }

    void connect(platform::Device& device) override { services::net::connectToServer(device, link_); }
    void advance(double) override {
        if (!io_) return;
        io_->poll();
        // The run's own server answers within the frame, as the embedded services do.
        while (server_ && server_->workPending() > 0) {
            io_->restart();
            io_->run_one_for(std::chrono::milliseconds(10));
        }
        io_->restart();
    }

private:
    services::net::LinkConfig link_;
    std::unique_ptr<asio::io_context> io_;
    std::unique_ptr<server::Server> server_;
};

}  // namespace

std::unique_ptr<OnlineSource> makeServerSource(const std::string& address, const SessionConfig& config,
                                               std::string& error) {
    services::net::LinkConfig link;
    if (address == "local") {
        auto source = std::make_unique<ServerSource>(link);
        if (!source->startLocal(config, error)) return nullptr;
        return source;
    }
    if (!services::net::parseServerAddress(address, link, error)) {
        error = "--server " + address + ": " + error;
        return nullptr;
    }
    if (!config.serverCaFile.empty()) {
        link.tls = true;
        link.caFile = config.serverCaFile;
    }
    if (link.tls && !services::net::clientTlsUsable(link.caFile, error)) {
        error = "--server " + address + ": " + error;
        return nullptr;
    }
    return std::make_unique<ServerSource>(link);
}

}  // namespace app
