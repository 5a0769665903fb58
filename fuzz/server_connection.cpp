// Fuzz target: ludo-server facing a hostile client. One server of the process (records in memory,
// sessions given up at once when their socket goes) takes one new connection per input, which sends
// the input — as framed requests after a valid Hello, or as raw bytes. The server must neither crash
// nor leak, must answer only with whole, well-formed frames of the kinds a server sends, each of
// whose bodies reads, and must be left with no connection once the client has gone.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio.hpp>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/support/check.h"
#include "server/server.h"
#include "services/wire/backend_messages.h"
#include "services/wire/chat_messages.h"
#include "services/wire/frame.h"
#include "services/wire/room_messages.h"
#include "services/wire/session_messages.h"

namespace {

using namespace wire;
using Bytes = std::vector<uint8_t>;

// Input: byte 0 odd — a Hello, then frames built from chunks [kind][length u16 LE][payload], then
// Bye; even — the rest goes to the socket as it is.
//
// The server keeps state across inputs (accounts, sessions until their next tick), so libFuzzer's
// per-input leak check is off for this target (fuzz/options/server_connection); leaks are still
// looked for when the process ends.
Bytes clientBytes(const uint8_t* data, std::size_t size) {
    if ((data[0] & 1) == 0) return Bytes(data + 1, data + size);
    Bytes out;
    appendHello(out, {});
    std::size_t at = 1;
    while (at + 3 <= size) {
        const uint8_t kind = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        const std::span<const uint8_t> payload(data + at + 3, length);
        at += 3 + length;
        if (!isKnownKind(kind) || length > payloadCap(static_cast<Kind>(kind))) continue;
        appendFrame(out, static_cast<Kind>(kind), payload);
    }
    // A clean goodbye ends the session at once (unless the server closed the connection before).
    appendBye(out, "done");
    return out;
}

bool bodyReads(Kind kind, std::span<const uint8_t> p) {
    switch (kind) {
        case Kind::Welcome:
            return readWelcome(p).has_value();
        case Kind::Error:
            return readError(p).has_value();
        case Kind::Ping:
        case Kind::Pong:
            return readHeartbeat(p).has_value();
        case Kind::Bye:
            return readBye(p).has_value();
        case Kind::BackendReply:
            return readBackendReply(p).has_value();
        case Kind::RoomNotice:
        case Kind::RoomEventNotice:
            return readRoomNotice(kind, p).has_value();
        case Kind::ChatNotice:
        case Kind::ChatMessageNotice:
            return readChatNotice(kind, p).has_value();
        default:
            return false;  // a kind only clients send
    }
}

// Runs the server's loop until it has nothing left to do and the socket has nothing to give.
void settle(asio::io_context& io, int fd, Bytes& received) {
    int idle = 0;
    for (int round = 0; round < 400 && idle < 2; ++round) {
        const std::size_t ran = io.poll();
        uint8_t chunk[65536];
        ssize_t n = 0;
        std::size_t got = 0;
        while (fd >= 0 && (n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0) {
            received.insert(received.end(), chunk, chunk + n);
            got += static_cast<std::size_t>(n);
        }
        idle = ran == 0 && got == 0 ? idle + 1 : 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Bytes toSend = clientBytes(data, size);

    static asio::io_context io(1);
    static std::unique_ptr<server::Server> srv = [] {
        server::ServerConfig config;
        config.port = 0;
        config.titleId = "LUDO1";
        config.passwordStrength = services::PasswordHashStrength::Minimum;
        config.defaultBackgroundTimeout = 0;
        config.log = [](std::string_view) {};
        std::string error;
        auto made = server::Server::create(io, config, error);
        FUZZ_CHECK(made != nullptr);
        return made;
    }();

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(srv->port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    Bytes received;
    std::size_t sent = 0;
    for (int round = 0; round < 1000 && sent < toSend.size(); ++round) {
        io.poll();
        const ssize_t n = ::send(fd, toSend.data() + sent, toSend.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) sent += static_cast<std::size_t>(n);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINPROGRESS && errno != ENOTCONN) break;
    }
    settle(io, fd, received);
    ::shutdown(fd, SHUT_WR);
    settle(io, fd, received);
    ::close(fd);
    settle(io, -1, received);
    FUZZ_CHECK(srv->stats().connections == 0);

    // What the server said: whole frames of server kinds, each body readable.
    std::span<const uint8_t> rest(received);
    while (!rest.empty()) {
        const DecodeResult r = decodeFrame(rest);
        FUZZ_CHECK(r.status == DecodeStatus::Frame);
        FUZZ_CHECK(bodyReads(r.frame.kind, r.frame.payload));
        rest = rest.subspan(r.consumed);
    }
    return 0;
}
