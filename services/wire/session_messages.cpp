// Session frames.
#include "services/wire/session_messages.h"

#include "services/wire/fields.h"

namespace wire {
namespace {
// Limits the session id and the secret alike, in Hello and in Welcome.
constexpr std::size_t kIdCap = 128;
constexpr std::size_t kReasonCap = 1024;
constexpr std::size_t kTicketCap = 2 * 24 * 1024 + 80;  // a join ticket: hex of its body (up to 24 KiB), its signature
constexpr std::size_t kHostCap = 255;

// No size check happens here, though appendFrame requires a payload within the kind's cap. The
// largest Redirect stays below the 65536 of session frames: 4 + 255 for the host, 4 for the port,
// 4 + 49232 for the ticket, 49499 in all.
void finish(std::vector<uint8_t>& out, Kind kind, const Writer& w) { appendFrame(out, kind, w.bytes()); }
}  // namespace

void appendHello(std::vector<uint8_t>& out, const Hello& h) {
    Writer w;
    w.str(h.sessionId);
    w.str(h.secret);
    w.u64(h.lastReceived);
    // The ticket is an optional last field: without one the payload ends after lastReceived, and
    // readHello takes any remaining bytes as the ticket. A field added later cannot simply follow
    // it.
    if (!h.ticket.empty()) w.str(h.ticket);
    finish(out, Kind::Hello, w);
}

void appendWelcome(std::vector<uint8_t>& out, const Welcome& m) {
    Writer w;
    w.str(m.sessionId);
    w.str(m.secret);
    w.boolean(m.resumed);
    w.u64(m.lastReceived);
    w.u32(m.heartbeatMs);
    finish(out, Kind::Welcome, w);
}

void appendError(std::vector<uint8_t>& out, const ErrorFrame& e) {
    Writer w;
    w.u32(static_cast<uint32_t>(e.code));
    // Cut to the limit that readError passes for the message, so a long text arrives shortened
    // instead of making the whole frame unreadable.
    w.str(e.message.size() > kReasonCap ? e.message.substr(0, kReasonCap) : e.message);
    finish(out, Kind::Error, w);
}

void appendHeartbeat(std::vector<uint8_t>& out, Kind kind, uint64_t lastReceived) {
    Writer w;
    w.u64(lastReceived);
    finish(out, kind, w);
}

void appendBye(std::vector<uint8_t>& out, const std::string& reason) {
    Writer w;
    w.str(reason.size() > kReasonCap ? reason.substr(0, kReasonCap) : reason);
    finish(out, Kind::Bye, w);
}

void appendRedirect(std::vector<uint8_t>& out, const Redirect& m) {
    Writer w;
    w.str(m.host.substr(0, kHostCap));
    w.u32(m.port);
    w.str(m.ticket.substr(0, kTicketCap));
    finish(out, Kind::Redirect, w);
}

std::optional<Redirect> readRedirect(std::span<const uint8_t> payload) {
    Reader r(payload);
    Redirect m;
    m.host = r.str(kHostCap);
    const uint32_t port = r.u32();
    m.ticket = r.str(kTicketCap);
    // The port travels as 32 bits and is checked before it is narrowed: 65537 would otherwise turn
    // into port 1. An empty ticket is let through here.
    if (!r.done() || port == 0 || port > 65535 || m.host.empty()) return std::nullopt;
    m.port = static_cast<uint16_t>(port);
    return m;
}

std::optional<Hello> readHello(std::span<const uint8_t> payload) {
    Reader r(payload);
    Hello h;
    h.sessionId = r.str(kIdCap);
    h.secret = r.str(kIdCap);
    h.lastReceived = r.u64();
    if (r.remaining() > 0) h.ticket = r.str(kTicketCap);
    if (!r.done()) return std::nullopt;
    return h;
}

std::optional<Welcome> readWelcome(std::span<const uint8_t> payload) {
    Reader r(payload);
    Welcome m;
    m.sessionId = r.str(kIdCap);
    m.secret = r.str(kIdCap);
    m.resumed = r.boolean();
    m.lastReceived = r.u64();
    m.heartbeatMs = r.u32();
    if (!r.done()) return std::nullopt;
    return m;
}

std::optional<ErrorFrame> readError(std::span<const uint8_t> payload) {
    Reader r(payload);
    ErrorFrame e;
    // Numbers outside the enum are kept, not refused as readStatus does for room notices, so code
    // that switches on the value needs a default.
    e.code = static_cast<ErrorCode>(r.u32());
    e.message = r.str(kReasonCap);
    if (!r.done()) return std::nullopt;
    return e;
}

// 0 is a valid count (nothing received yet), so callers must test the optional itself, not the
// number in it.
std::optional<uint64_t> readHeartbeat(std::span<const uint8_t> payload) {
    Reader r(payload);
    const uint64_t v = r.u64();
    if (!r.done()) return std::nullopt;
    return v;
}

std::optional<std::string> readBye(std::span<const uint8_t> payload) {
    Reader r(payload);
    std::string reason = r.str(kReasonCap);
    if (!r.done()) return std::nullopt;
    return reason;
}

}  // namespace wire
