// Accepts connections on one address. Accept errors (descriptors run out, say) pause accepting with
// a growing back-off and are logged once per burst; connections over the caps, in total or from
// one address, are closed at once, also with one log line per burst.
#pragma once

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/burst_log.h"
#include "server/byte_transport.h"

namespace server {

struct ListenerLimits {
    std::size_t maxConnections = 20000;
    std::size_t maxPerAddress = 128;
};

// Counts open connections by remote address; shared by every listener of a server (of every event
// loop: each call takes a lock) so that the caps hold across them.
class ConnectionCounts {
public:
    std::size_t total() const;
    std::size_t of(const std::string& address) const;
    void opened(const std::string& address);
    void closed(const std::string& address);

private:
    mutable std::mutex mutex_;
    std::size_t total_ = 0;
    std::unordered_map<std::string, std::size_t> byAddress_;
};

class Listener {
public:
    // `accepted` receives every socket within the caps, with its remote address (no port) and the
    // transport its bytes pass through (null: plain TCP). `makeTransport` may be empty (plain TCP);
    // it returns null when it cannot make one (out of memory), and the socket is closed.
    using Accepted = std::function<void(asio::ip::tcp::socket, std::string address, std::unique_ptr<ByteTransport>)>;
    using TransportMaker = std::function<std::unique_ptr<ByteTransport>()>;

    Listener(asio::io_context& io, ConnectionCounts& counts, ListenerLimits limits, TransportMaker makeTransport,
             Accepted accepted, std::function<void(const std::string&)> log);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds and listens; false with `error` naming the address and the reason. `sharedPort`: other
    // listeners (of other event loops) bind the same port, and the system spreads the connections.
    bool listen(const std::string& host, uint16_t port, std::string& error, bool sharedPort = false);
    void start();
    void stop();
    uint16_t port() const;

private:
    void acceptNext();
    void failed(const std::error_code& ec);

    asio::io_context& io_;
    ConnectionCounts& counts_;
    ListenerLimits limits_;
    TransportMaker makeTransport_;
    Accepted accepted_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer pause_;
    std::chrono::milliseconds backOff_{0};
    BurstLog acceptErrors_;
    BurstLog overCap_;
    bool stopped_ = false;
    std::function<void(const std::string&)> log_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace server
