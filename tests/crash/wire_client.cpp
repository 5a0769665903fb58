// The crash tests' blocking wire client.
#include "tests/crash/wire_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "services/wire/frame.h"
#include "services/wire/session_messages.h"

namespace crashtest {

// Talks the wire protocol over one loopback TCP socket. The constructor connects, sends Hello and
// takes the session as open when the first frame back is a readable Welcome; on failure it leaves
// fd_ at -1, which send() and reply() test before they touch the socket. Incoming bytes collect in
// buffer_, and nextFrame() decodes from its front. lastId_ ties a reply to the newest call, and
// received_ is the count that heartbeats report back.
WireClient::WireClient(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<uint8_t> hello;
    wire::appendHello(hello, {});
    uint8_t kind = 0;
    std::vector<uint8_t> payload;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !writeAll(hello) ||
        !nextFrame(kind, payload) || kind != static_cast<uint8_t>(wire::Kind::Welcome) || !wire::readWelcome(payload)) {
        ::close(fd_);
        fd_ = -1;
    }
}

WireClient::~WireClient() {
    if (fd_ >= 0) ::close(fd_);
}

// A send may take just part of the bytes, so done marks where the next one starts. MSG_NOSIGNAL
// turns a closed connection into a false result; without it SIGPIPE could end the test process.
bool WireClient::writeAll(const std::vector<uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WireClient::nextFrame(uint8_t& kind, std::vector<uint8_t>& payload) {
    while (true) {
        const wire::DecodeResult r = wire::decodeFrame(buffer_);
        if (r.status == wire::DecodeStatus::Frame) {
            kind = static_cast<uint8_t>(r.frame.kind);
            payload.assign(r.frame.payload.begin(), r.frame.payload.end());
            if (wire::isSequenced(r.frame.kind)) ++received_;
            // Drops just the decoded frame, after its payload is copied out. Bytes of a following
            // frame that came in the same recv stay for the next call.
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(r.consumed));
            return true;
        }
        if (r.status != wire::DecodeStatus::NeedMore) return false;
        uint8_t chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer_.insert(buffer_.end(), chunk, chunk + n);
    }
}

bool WireClient::send(wire::BackendCall call) {
    if (fd_ < 0) return false;
    call.id = ++lastId_;
    std::vector<uint8_t> bytes;
    wire::appendBackendCall(bytes, call);
    // Acknowledges what has arrived, so that the server can let go of its replay copies.
    wire::appendHeartbeat(bytes, wire::Kind::Ping, received_);
    return writeAll(bytes);
}

std::optional<wire::BackendReply> WireClient::reply() {
    uint8_t kind = 0;
    std::vector<uint8_t> payload;
    while (fd_ >= 0 && nextFrame(kind, payload)) {
        if (kind == static_cast<uint8_t>(wire::Kind::Ping)) {
            std::vector<uint8_t> pong;
            wire::appendHeartbeat(pong, wire::Kind::Pong, received_);
            if (!writeAll(pong)) break;
            continue;
        }
        if (kind != static_cast<uint8_t>(wire::Kind::BackendReply)) continue;
        auto r = wire::readBackendReply(payload);
        // Two sends without a reply() between them get ids 1 and 2; the reply to 1 is then skipped
        // and the loop waits for 2.
        if (r && r->id == lastId_) return r;
    }
    return std::nullopt;
}

}  // namespace crashtest
