/*
 * Accepts TCP connections one at a time and hands those within the caps to a callback. Each accept
 * handler arms the next accept, or on an error a timer that does so later, so a single chain runs
 * from start() until stop(). The caps are checked against counts that this code only reads on the
 * accept path: the owner of the connections must report them through opened() and closed().
 * listen() must succeed before start().
 */
#include "server/listener.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace server {

using asio::ip::tcp;

std::size_t ConnectionCounts::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

std::size_t ConnectionCounts::of(const std::string& address) const {
    std::lock_guard lock(mutex_);
    const auto it = byAddress_.find(address);
    return it == byAddress_.end() ? 0 : it->second;
}

void ConnectionCounts::opened(const std::string& address) {
    std::lock_guard lock(mutex_);
    ++total_;
    ++byAddress_[address];
}

// An address without an entry changes nothing, which keeps the total equal to the sum of the
// entries and stops it wrapping below zero. Entries go at zero, so the map holds only addresses
// with open connections.
void ConnectionCounts::closed(const std::string& address) {
    std::lock_guard lock(mutex_);
    const auto it = byAddress_.find(address);
    if (it == byAddress_.end()) return;
    --total_;
    if (--it->second == 0) byAddress_.erase(it);
}

Listener::Listener(asio::io_context& io, ConnectionCounts& counts, ListenerLimits limits, TransportMaker makeTransport,
                   Accepted accepted, std::function<void(const std::string&)> log)
    : io_(io),
      counts_(counts),
      limits_(limits),
      makeTransport_(std::move(makeTransport)),
      accepted_(std::move(accepted)),
      acceptor_(io),
      pause_(io),
      log_(std::move(log)) {}

Listener::~Listener() {
    *alive_ = false;
    stop();
}

// Each step runs only while `ec` is clear, so the error reported is that of the first step that
// failed.
bool Listener::listen(const std::string& host, uint16_t port, std::string& error, bool sharedPort) {
    std::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    if (ec) {
        error = "cannot listen on " + host + ": not an IP address";
        return false;
    }
    const tcp::endpoint endpoint(address, port);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
    // The option has to be set before bind, and on every socket that shares the port, or the later
    // binds fail.
    if (!ec && sharedPort) {
        const int on = 1;
        if (::setsockopt(acceptor_.native_handle(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0)
            ec = std::error_code(errno, std::system_category());
    }
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    return true;
}

void Listener::start() { acceptNext(); }

// Final: nothing clears stopped_ again, so a later start() accepts nothing. A second call, as from
// the destructor, does no harm.
void Listener::stop() {
    stopped_ = true;
    std::error_code ec;
    acceptor_.close(ec);
    pause_.cancel();
}

// Asks the socket itself, so after listening on port 0 this is the port the system chose.
uint16_t Listener::port() const {
    std::error_code ec;
    const auto ep = acceptor_.local_endpoint(ec);
    return ec ? 0 : ep.port();
}

void Listener::acceptNext() {
    if (stopped_) return;
    acceptor_.async_accept([this, alive = alive_](std::error_code ec, tcp::socket socket) {
        // An accept aborted by the listener's destruction runs after `this` is gone: touch nothing.
        if (!*alive || ec == asio::error::operation_aborted || stopped_) return;
        if (ec) {
            failed(ec);
            return;
        }
        backOff_ = std::chrono::milliseconds(0);
        acceptErrors_.flush(log_);
        std::error_code e2;
        const auto ep = socket.remote_endpoint(e2);
        // The peer may be gone already and its address unreadable; such connections share the
        // count of "?".
        std::string address = e2 ? "?" : ep.address().to_string();
        if (counts_.total() >= limits_.maxConnections || counts_.of(address) >= limits_.maxPerAddress) {
            const bool total = counts_.total() >= limits_.maxConnections;
            overCap_.note(log_, "a connection from " + address + " was refused: " +
                                    (total ? std::to_string(limits_.maxConnections) + " connections open"
                                           : std::to_string(limits_.maxPerAddress) + " open from that address"));
            socket.close(e2);
            acceptNext();
            return;
        }
        std::unique_ptr<ByteTransport> transport;
        if (makeTransport_ && !(transport = makeTransport_())) {
            log_("a connection from " + address + " was closed: its transport is out of memory");
            socket.close(e2);
            acceptNext();
            return;
        }
        accepted_(std::move(socket), std::move(address), std::move(transport));
        // Armed only after the callback returns, so a connection it has counted is seen by this
        // listener's next cap check.
        acceptNext();
    });
}

void Listener::failed(const std::error_code& ec) {
    // Out of descriptors or memory: accepting again at once would fail again at once. Wait, longer
    // each time the error repeats, so that the loop keeps serving the connections it has.
    backOff_ = std::clamp(backOff_ * 2, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
    acceptErrors_.note(
        log_, "accept failed: " + ec.message() + "; accepting again in " + std::to_string(backOff_.count()) + " ms");
    pause_.expires_after(backOff_);
    // Cancelling does not recall a handler already queued by an expired timer, which arrives
    // without an error; hence the test of stopped_ too.
    pause_.async_wait([this, alive = alive_](std::error_code e) {
        if (!*alive || e || stopped_) return;
        acceptNext();
    });
}

}  // namespace server
