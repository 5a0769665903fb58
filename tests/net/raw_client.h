// A client of ludo-server that speaks the wire format frame by frame, as a hostile program would:
// it says Hello, calls the backend and the room service, and reads (or does not read) what comes
// back. Blocking, with a time limit on every wait; from any loopback address.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <asio.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/wire/backend_messages.h"
#include "services/wire/frame.h"
#include "services/wire/room_messages.h"
#include "services/wire/session_messages.h"

namespace proctest {

struct RawFrame {
    wire::Kind kind = wire::Kind::Error;
    std::vector<uint8_t> payload;
};

class RawClient {
public:
    // `from`: the loopback address the connection comes from (127.0.0.1 to 127.255.255.254);
    // `receiveBuffer`: the socket's receive buffer in bytes (0: the system's).
    explicit RawClient(uint16_t port, const std::string& from = "127.0.0.1", int receiveBuffer = 0) {
        std::error_code ec;
        s_.open(asio::ip::tcp::v4(), ec);
        if (receiveBuffer > 0)
            ::setsockopt(s_.native_handle(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (!ec) s_.bind({asio::ip::make_address(from), 0}, ec);
        if (!ec) s_.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
        if (!ec) s_.set_option(asio::ip::tcp::no_delay(true), ec);  // each write its own segment
        connected_ = !ec;
    }
    bool connected() const { return connected_; }

    void write(const std::vector<uint8_t>& bytes) {
        std::error_code ec;
        asio::write(s_, asio::buffer(bytes), ec);
        if (ec) connected_ = false;
    }
    // Hello for a new session, then its Welcome.
    bool hello() {
        sayHello();
        return welcomed();
    }
    void sayHello() {
        std::vector<uint8_t> out;
        wire::appendHello(out, {});
        write(out);
    }
    bool welcomed(double seconds = 10) {
        const auto f = next(seconds);
        return f && f->kind == wire::Kind::Welcome;
    }
    // The next frame, or nothing within `seconds` (or once the server has closed the connection).
    std::optional<RawFrame> next(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const auto r = wire::decodeFrame(in_);
            if (r.status == wire::DecodeStatus::Frame) {
                RawFrame f{r.frame.kind, {r.frame.payload.begin(), r.frame.payload.end()}};
                in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(r.consumed));
                received_ += wire::isSequenced(f.kind);
                if (f.kind == wire::Kind::Error) error_ = wire::readError(f.payload);
                return f;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (r.status != wire::DecodeStatus::NeedMore || left.count() <= 0 || !readSome(left.count())) return {};
        }
    }
    // Reads until the server closes the connection (true) or `seconds` pass.
    bool closedWithin(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
            if (!next(0.05) && ended_) return true;
        return false;
    }

    // A backend call, and its reply (the frames before it are read and dropped).
    std::optional<wire::BackendReply> call(wire::BackendRequest request, double seconds = 10) {
        return replyTo(send(std::move(request)), seconds);
    }
    // The reply to the call `id` (the frames before it are read and dropped).
    std::optional<wire::BackendReply> replyTo(uint32_t id, double seconds = 10) {
        return firstOf(seconds, [&](const RawFrame& f) -> std::optional<wire::BackendReply> {
            if (f.kind != wire::Kind::BackendReply) return {};
            auto r = wire::readBackendReply(f.payload);
            if (r && r->id == id) return r;
            return {};
        });
    }
    // The first value `pick` finds in a frame within `seconds` (the frames before it are read and dropped).
    template <class Pick>
    auto firstOf(double seconds, Pick pick) -> decltype(pick(std::declval<const RawFrame&>())) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const auto f = next(0.1);
            if (!f) {
                if (ended_) return {};
                continue;
            }
            if (auto v = pick(*f)) return v;
        }
        return {};
    }
    // Sends a backend call with the session's ticket; its id.
    uint32_t send(wire::BackendRequest request) {
        wire::BackendCall c;
        c.id = nextId_++;
        c.ticket = ticket;
        c.request = std::move(request);
        std::vector<uint8_t> out;
        wire::appendBackendCall(out, c);
        write(out);
        return c.id;
    }
    bool signIn(const std::string& title, const std::string& customId) {
        const auto r = call(wire::backend::LoginWithCustomId{title, customId, true});
        if (!r || !r->status.ok()) return false;
        ticket = r->ticket;
        playFabId = r->playFabId;
        return true;
    }
    void room(const wire::RoomRequest& q) {
        std::vector<uint8_t> out;
        wire::appendRoomRequest(out, q);
        write(out);
    }
    // The next room notice of `kind` within `seconds`.
    std::optional<services::RoomNotice> roomNotice(services::RoomNoticeKind kind, double seconds = 10) {
        return firstOf(seconds, [&](const RawFrame& f) -> std::optional<services::RoomNotice> {
            if (f.kind != wire::Kind::RoomNotice && f.kind != wire::Kind::RoomEventNotice) return {};
            auto n = wire::readRoomNotice(f.kind, f.payload);
            if (n && n->kind == kind) return n;
            return {};
        });
    }
    // Acknowledges the first `frames` sequenced frames of the server, read or not.
    void acknowledge(uint64_t frames) {
        std::vector<uint8_t> out;
        wire::appendHeartbeat(out, wire::Kind::Pong, frames);
        write(out);
    }
    // Hangs up without a word.
    void hangUp() {
        std::error_code ec;
        s_.close(ec);
        connected_ = false;
    }

    uint64_t received() const { return received_; }
    bool ended() const { return ended_; }
    const std::optional<wire::ErrorFrame>& error() const { return error_; }

    std::string ticket, playFabId;

private:
    bool readSome(long long ms) {
        pollfd p{s_.native_handle(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(ms)) <= 0) return false;
        uint8_t buf[64 * 1024];
        std::error_code ec;
        const std::size_t n = s_.read_some(asio::buffer(buf), ec);
        if (ec) {
            ended_ = true;
            return false;
        }
        in_.insert(in_.end(), buf, buf + n);
        return true;
    }

    asio::io_context io_;
    asio::ip::tcp::socket s_{io_};
    bool connected_ = false, ended_ = false;
    std::vector<uint8_t> in_;
    uint64_t received_ = 0;
    uint32_t nextId_ = 1;
    std::optional<wire::ErrorFrame> error_;
};

}  // namespace proctest
