// The ludo-server program: the backend, room and chat services for many devices over TCP.
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "server/server.h"
#include "server/server_options.h"
#include "services/net/asio.h"

int main(int argc, char** argv) {
    // Every file the server makes (records, their journal, the key, the outbox) is its own only.
    ::umask(077);
    const std::vector<std::string> args(argv + 1, argv + argc);
    server::ServerOptions options;
    std::string error;
    if (!server::parseServerOptions(args, options, error)) {
        std::cerr << "ludo-server: " << error << "\n\n" << server::serverUsage();
        return 2;
    }
    if (options.help) {
        std::cout << server::serverUsage();
        return 0;
    }
    asio::io_context io(1);
    auto srv = server::Server::create(io, options.config, error);
    if (!srv) {
        std::cerr << "ludo-server: " << error << '\n';
        return 1;
    }
    std::cerr << "ludo-server: listening on " << options.config.host << ":" << srv->port()
              << (options.config.tlsCertFile.empty() ? " (plain TCP)" : " (TLS)") << ", data in "
              << options.config.dataFolder << ", records in " << srv->storeDescription() << ", "
              << options.config.threads << (options.config.threads == 1 ? " event loop" : " event loops") << std::endl;
    if (options.config.webSocket)
        std::cerr << "ludo-server: browsers on " << (options.config.tlsCertFile.empty() ? "ws://" : "wss://")
                  << options.config.wsHost << ":" << srv->webSocketPort() << "/" << std::endl;
    asio::signal_set signals(io, SIGINT, SIGTERM);
    asio::steady_timer check(io);
    int checks = 0;
    // Once stopped, the loop ends when every connection has had its last frames written, or after
    // 3 s: a peer that takes nothing more must not hold the stop up.
    std::function<void()> waitForDrain = [&] {
        if (srv->stats().connections == 0 || ++checks > 60) {
            io.stop();
            return;
        }
        check.expires_after(std::chrono::milliseconds(50));
        check.async_wait([&](std::error_code e) {
            if (!e) waitForDrain();
        });
    };
    signals.async_wait([&](std::error_code ec, int signal) {
        if (ec) return;
        srv->stop(signal == SIGINT ? "interrupted" : "terminated");
        waitForDrain();
    });
    io.run();
    srv.reset();
    std::cerr << "ludo-server: stopped" << std::endl;
    return 0;
}
