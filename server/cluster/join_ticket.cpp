/*
 * Turns a join ticket into text and back: the fields are packed into bytes, a MAC is computed over
 * them, and both are written as hex with a dot between. verifyTicket goes the other way and checks
 * in a fixed order: shape, signature, layout version, node, expiry. Packing and reading list the
 * same fields in the same order under the same caps, so a change to one side needs the same change
 * in the other.
 */
#include "server/cluster/join_ticket.h"

#include <sodium.h>

#include <cstring>
#include <vector>

#include "services/wire/fields.h"

namespace server::cluster {
namespace {

constexpr uint8_t kVersion = 2;
constexpr std::size_t kFieldCap = 256;
constexpr std::size_t kMessageCap = 2000;  // a chat status message
constexpr std::size_t kListCap = 1000;     // channels, watched friends

std::vector<uint8_t> ticketBody(const JoinTicket& t) {
    wire::Writer w;
    w.u8(kVersion);
    // Cut to the cap that verifyTicket gives its reader, so an overlong value arrives shortened.
    // The lists are limited the same way, to kListCap entries.
    for (const std::string* s : {&t.node, &t.from, &t.sessionId, &t.secretHash, &t.account, &t.userId, &t.scope})
        w.str(s->substr(0, kFieldCap));
    w.u64(t.clientFrames);
    w.i32(t.roomState);
    w.f32(t.backgroundTimeout);
    w.boolean(t.chatConnected);
    w.str(t.chatUser.substr(0, kFieldCap));
    for (const auto* list : {&t.chatChannels, &t.chatWatching}) {
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < list->size() && i < kListCap; ++i) kept.push_back((*list)[i].substr(0, kFieldCap));
        w.strings(kept);
    }
    w.i32(t.chatStatus);
    w.str(t.chatStatusMessage.substr(0, kMessageCap));
    w.u64(static_cast<uint64_t>(t.expiresMs));
    return w.bytes();
}

std::string hex(const unsigned char* bytes, std::size_t n) {
    // sodium_bin2hex also writes a closing zero byte, hence the extra place, which is dropped
    // again below.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

std::optional<std::vector<unsigned char>> unhex(std::string_view text, std::size_t maxBytes) {
    std::vector<unsigned char> out(maxBytes);
    std::size_t n = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_hex2bin stops at the first character that is no hex digit
    // without failing, so the end is compared too: "ab.c" is refused and not read as one byte.
    // Empty text gives an empty vector.
    if (sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr, &n, &end) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(n);
    return out;
}

}  // namespace

// Line ends and spaces are stripped from the end only, so a key read from a file may close with a
// newline; a leading space makes the length wrong and gives no key.
std::optional<ClusterKey> parseClusterKey(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    if (text.size() != 64) return std::nullopt;
    const auto bytes = unhex(text, 32);
    if (!bytes || bytes->size() != 32) return std::nullopt;
    ClusterKey key{};
    std::memcpy(key.data(), bytes->data(), key.size());
    return key;
}

std::string secretDigest(const std::string& secret) {
    // 16 bytes, so the digest is 32 hex digits. Both nodes must use the same length for their
    // digests to match.
    unsigned char out[16];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr,
                       0);
    return hex(out, sizeof out);
}

std::string signTicket(const JoinTicket& ticket, const ClusterKey& key) {
    std::vector<uint8_t> body = ticketBody(ticket);
    if (body.size() > kTicketBodyCap) {
        // Only a very long list of watched friends comes near the cap: the last of them stay behind.
        JoinTicket t = ticket;
        while (body.size() > kTicketBodyCap && !t.chatWatching.empty()) {
            // Drops a quarter or more each round from the end: 1000 friends become 750, then 562,
            // then 421. One entry becomes none, so the loop ends.
            t.chatWatching.resize(t.chatWatching.size() * 3 / 4);
            body = ticketBody(t);
        }
    }
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, body.data(), body.size(), key.data());
    // Hex doubles the size: a body at the cap of 24576 bytes gives 49152 digits, plus the dot and
    // 64 digits of MAC.
    return hex(body.data(), body.size()) + "." + hex(mac, sizeof mac);
}

std::optional<JoinTicket> verifyTicket(std::string_view text, const ClusterKey& key, const std::string& node,
                                       int64_t nowMs, std::string& why) {
    // A dot is no hex digit, so the first one is the border, and a second one makes the MAC part
    // fail to decode.
    const auto dot = text.find('.');
    const auto body = dot == std::string_view::npos ? std::nullopt : unhex(text.substr(0, dot), kTicketBodyCap);
    const auto mac = dot == std::string_view::npos ? std::nullopt : unhex(text.substr(dot + 1), 64);
    if (!body || !mac || mac->size() != crypto_auth_hmacsha256_BYTES) {
        why = "not a join ticket";
        return std::nullopt;
    }
    // Checked in constant time, before anything of the body is believed.
    if (crypto_auth_hmacsha256_verify(mac->data(), body->data(), body->size(), key.data()) != 0) {
        why = "a join ticket with a wrong signature";
        return std::nullopt;
    }
    wire::Reader r(*body);
    JoinTicket t;
    const uint8_t version = r.u8();
    for (std::string* s : {&t.node, &t.from, &t.sessionId, &t.secretHash, &t.account, &t.userId, &t.scope})
        *s = r.str(kFieldCap);
    t.clientFrames = r.u64();
    t.roomState = r.i32();
    t.backgroundTimeout = r.f32();
    t.chatConnected = r.boolean();
    t.chatUser = r.str(kFieldCap);
    t.chatChannels = r.strings(kListCap, kFieldCap);
    t.chatWatching = r.strings(kListCap, kFieldCap);
    t.chatStatus = r.i32();
    t.chatStatusMessage = r.str(kMessageCap);
    t.expiresMs = static_cast<int64_t>(r.u64());
    // Looked at only after all the fields are read; t is local, so a ticket refused here or below
    // hands nothing to the caller.
    if (!r.done() || version != kVersion) {
        why = "a join ticket of another version";
        return std::nullopt;
    }
    if (t.node != node) {
        why = "a join ticket for another node";
        return std::nullopt;
    }
    // The last millisecond still counts: a ticket with expiresMs 5000 is taken at 5000 and refused
    // at 5001. The time comes from the caller, so the clocks of the two nodes have to agree
    // roughly.
    if (nowMs > t.expiresMs) {
        why = "an expired join ticket";
        return std::nullopt;
    }
    return t;
}

}  // namespace server::cluster
