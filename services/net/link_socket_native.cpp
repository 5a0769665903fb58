// The link's socket on the desktop: TCP (and TLS) with asio, non-blocking, polled once a frame.
#include <openssl/ssl.h>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "platform/log.h"
#include "services/net/link_io.h"
#include "services/net/net_link.h"
#include "services/net/tls.h"

namespace services::net {

using asio::ip::tcp;

// Connects, reads and writes on one asio context whose handlers run only inside pollSocket. begin
// resolves and connects, onConnected adds the TLS handshake when configured, and startSession
// follows; from then on bytes read go through `scratch` to received, and outgoing frames go
// through `out` to the socket. Plain TCP tries each call first and waits for readiness on
// would-block, while TLS keeps at most one asynchronous read and one write in flight. Each handler
// holds a weak pointer to the link and the generation it started under, and returns when either is
// outdated.
struct NetLink::Io : LinkBuffers {
    // Declared first so that it is destroyed last, after the resolver and sockets that refer to
    // it.
    asio::io_context context{1};
    tcp::resolver resolver{context};
    tcp::socket socket{context};
    // TLS: the context (made once), and the stream that took over `socket` once connected. Handlers
    // of a stream hold it, so that a reset can let it go while they are still pending.
    std::unique_ptr<asio::ssl::context> tlsContext;
    // Null on a plain link and until onConnected; readable, writeOut and flushGoodbye choose their
    // path by it.
    std::shared_ptr<asio::ssl::stream<tcp::socket>> tls;
    std::vector<uint8_t> sending;  // TLS: the bytes of the write in flight
};

LinkBuffers& NetLink::buffers() { return *io_; }

NetLink::NetLink(platform::Device& device, LinkConfig config)
    : device_(device),
      config_(std::move(config)),
      io_(std::make_unique<Io>()),
      peerTimeout_(config_.peerTimeoutSeconds) {}

NetLink::~NetLink() { close(); }

void NetLink::begin() {
    Io& io = *io_;
    // Later attempts reuse the context. One that could not be built stays null, so the next begin
    // tries again.
    if (config_.tls && !io.tlsContext) {
        std::string error;
        io.tlsContext = makeClientTlsContext(config_.caFile, error);
        if (!io.tlsContext) {
            lose(LinkLoss::Unreachable, "Cannot reach the server at " + config_.host + ":" +
                                            std::to_string(config_.port) + " over TLS (" + error + ")");
            return;
        }
    }
    // Must come before `gen` is read: it bumps the generation, and a handler holding the earlier
    // number would ignore its own connection.
    resetSocket();
    io.socket = tcp::socket(io.context);
    const uint64_t gen = io.generation;
    io.attemptStarted = now();
    auto self = weak_from_this();
    auto connected = [self, gen](std::error_code e) {
        auto l = self.lock();
        if (!l || l->io_->generation != gen) return;
        if (e) {
            l->dropped("cannot connect: " + e.message());
            return;
        }
        l->onConnected();
    };
    std::error_code bad;
    // A parse error here only means that the host is a name, which then goes to the resolver.
    const auto address = asio::ip::make_address(config_.host, bad);
    if (!bad) {
        // An address needs no look-up (which would run on a thread of its own).
        state_ = State::Connecting;
        io.socket.async_connect(tcp::endpoint(address, config_.port), connected);
        return;
    }
    state_ = State::Resolving;
    // resetSocket does not cancel a look-up, so an old one can still finish later; the generation
    // check discards its result.
    io.resolver.async_resolve(config_.host, std::to_string(config_.port),
                              [self, gen, connected](std::error_code e, tcp::resolver::results_type results) {
                                  auto l = self.lock();
                                  if (!l || l->io_->generation != gen) return;
                                  if (e) {
                                      l->dropped("cannot resolve " + l->config_.host + ": " + e.message());
                                      return;
                                  }
                                  l->state_ = State::Connecting;
                                  // Tries the resolved endpoints in turn, so one that refuses is
                                  // not yet a failure of the attempt.
                                  asio::async_connect(
                                      l->io_->socket, results,
                                      [connected](std::error_code e2, const tcp::endpoint&) { connected(e2); });
                              });
}

void NetLink::onConnected() {
    Io& io = *io_;
    std::error_code ec;
    // Small frames go out at once instead of waiting to be merged. An error is ignored, as the
    // link works without the option.
    io.socket.set_option(tcp::no_delay(true), ec);
    if (!config_.tls) {
        // readable and writeOut loop until would_block; on a blocking socket the last call would
        // stall the frame.
        io.socket.non_blocking(true, ec);
        startSession();
        return;
    }
    // The socket passes to the TLS stream; asio's own operations keep it from blocking.
    io.tls = std::make_shared<asio::ssl::stream<tcp::socket>>(std::move(io.socket), *io.tlsContext);
    io.socket = tcp::socket(io.context);
    std::error_code bad;
    asio::ip::make_address(config_.host, bad);
    if (bad) SSL_set_tlsext_host_name(io.tls->native_handle(), config_.host.c_str());  // a name, not an address
    // Set before the handshake, which then fails unless the certificate chain verifies and,
    // through the callback below, the certificate matches the configured host.
    io.tls->set_verify_mode(asio::ssl::verify_peer, ec);
    io.tls->set_verify_callback(asio::ssl::host_name_verification(config_.host), ec);
    const uint64_t gen = io.generation;
    io.tls->async_handshake(asio::ssl::stream_base::client,
                            [self = weak_from_this(), gen, keep = io.tls](std::error_code e) {
                                auto l = self.lock();
                                if (!l || l->io_->generation != gen) return;
                                if (e) {
                                    l->dropped("TLS handshake failed: " + e.message());
                                    return;
                                }
                                l->startSession();
                            });
}

void NetLink::readable() {
    Io& io = *io_;
    if (io.tls) {
        readTls();
        return;
    }
    for (;;) {
        std::error_code ec;
        // Reads until the socket is drained: with 40 KiB waiting, the 16 KiB scratch takes 16, 16
        // and 8, and a fourth call reports would_block.
        const std::size_t n = io.socket.read_some(asio::buffer(io.scratch), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) break;
        if (ec) {
            dropped(ec == asio::error::eof ? "the server closed the connection" : "read failed: " + ec.message());
            return;
        }
        if (!received(n)) return;
    }
    // `reading` is still set when a wait is already pending, so a second one is not started.
    if (!io.reading) await(false);
}

void NetLink::readTls() {
    Io& io = *io_;
    // One read at a time: a second would share `scratch` with the first.
    if (io.reading) return;
    io.reading = true;
    const uint64_t gen = io.generation;
    io.tls->async_read_some(
        asio::buffer(io.scratch), [self = weak_from_this(), gen, keep = io.tls](std::error_code e, std::size_t n) {
            auto l = self.lock();
            if (!l || l->io_->generation != gen) return;
            // Cleared before received, so that the readTls below can start the next read.
            l->io_->reading = false;
            if (e) {
                // stream_truncated means that the peer closed TCP without TLS's closing message;
                // it is reported like an ordinary end.
                const bool ended = e == asio::error::eof || e == asio::ssl::error::stream_truncated;
                l->dropped(ended ? "the server closed the connection" : "read failed: " + e.message());
                return;
            }
            if (l->received(n)) l->readTls();
        });
}

void NetLink::await(bool forWrite) {
    Io& io = *io_;
    const uint64_t gen = io.generation;
    (forWrite ? io.writing : io.reading) = true;
    // Waits for readiness only and moves no bytes; the handler's readable or writeOut does that.
    // Each direction has its own flag, so both waits can be pending together.
    io.socket.async_wait(forWrite ? tcp::socket::wait_write : tcp::socket::wait_read,
                         [self = weak_from_this(), gen, forWrite](std::error_code e) {
                             auto l = self.lock();
                             // Comes before the flag is cleared: after a reset the flags belong to
                             // the new socket.
                             if (!l || l->io_->generation != gen) return;
                             (forWrite ? l->io_->writing : l->io_->reading) = false;
                             if (e) {
                                 l->dropped(std::string(forWrite ? "write" : "read") + " failed: " + e.message());
                             } else if (forWrite) {
                                 l->writeOut();
                             } else {
                                 l->readable();
                             }
                         });
}

void NetLink::resetSocket() {
    Io& io = *io_;
    // Closing makes pending operations finish with an error in a later poll; the new generation
    // keeps their handlers from reporting that as a drop.
    io.forgetSocket();
    std::error_code ec;
    io.socket.close(ec);
    if (io.tls) io.tls->lowest_layer().close(ec);
    // Lets go of this reference only; pending handlers keep the stream alive through `keep`.
    io.tls.reset();
    io.sending.clear();
}

void NetLink::writeOut() {
    Io& io = *io_;
    if (!takeFramesToWrite()) return;
    // The handler of the pending wait or write calls writeOut again, so the bytes left in `out`
    // are picked up then.
    if (io.writing) return;
    if (io.tls) {
        writeTls();
        return;
    }
    bool wrote = false;
    // A partial write resumes at the offset: of 1000 bytes with 600 taken, outOffset stays 600
    // through the wait and the next call offers the other 400.
    while (io.outOffset < io.out.size()) {
        std::error_code ec;
        const std::size_t n =
            io.socket.write_some(asio::buffer(io.out.data() + io.outOffset, io.out.size() - io.outOffset), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            // Partial progress counts as sending too, though sent() waits until `out` is empty.
            if (wrote) lastSent_ = now();
            await(true);
            return;
        }
        if (ec) {
            dropped("write failed: " + ec.message());
            return;
        }
        io.outOffset += n;
        wrote = true;
    }
    io.wroteOut();
    if (wrote) sent();
}

void NetLink::writeTls() {
    Io& io = *io_;
    // Ends the chain of writes that the handler below continues.
    if (io.out.empty()) return;
    // `out` keeps taking frames while this write is in flight.
    io.sending.swap(io.out);
    io.out.clear();
    // `sending` must stay unchanged until the handler runs, because asio reads from it for the
    // whole write.
    io.writing = true;
    const uint64_t gen = io.generation;
    asio::async_write(*io.tls, asio::buffer(io.sending),
                      [self = weak_from_this(), gen, keep = io.tls](std::error_code e, std::size_t) {
                          auto l = self.lock();
                          if (!l || l->io_->generation != gen) return;
                          l->io_->writing = false;
                          if (e) {
                              l->dropped("write failed: " + e.message());
                              return;
                          }
                          l->io_->sending.clear();
                          l->sent();
                          // Sends what gathered in `out` during the write.
                          l->writeOut();
                      });
}

void NetLink::pollSocket() {
    // Runs the handlers that are ready and never waits. A context that runs out of work stops, and
    // without restart later polls would run nothing.
    io_->context.poll();
    io_->context.restart();
}

void NetLink::flushGoodbye() {
    // With a TLS write in flight, a second one would mix into the same stream, so that case goes
    // to writeOut, which leaves the bytes queued.
    if (io_->tls && !io_->writing) {
        // The stream's socket blocks (asio keeps it so): a goodbye this small goes at once.
        std::error_code e;
        asio::write(*io_->tls, asio::buffer(io_->out), e);
    } else {
        writeOut();  // best effort: a full socket loses the goodbye, and the server's time-out ends the session
    }
}

}  // namespace services::net
