// Chat-service frames.
#include "services/wire/chat_messages.h"

#include "services/wire/fields.h"

namespace wire {
namespace {

constexpr std::size_t kTextCap = 8192;
// Limits the number of texts in one list; each text has its own limit beside it.
constexpr std::size_t kListCap = 4096;

// Tested before appendFrame, so a payload that is too large leaves `out` untouched.
bool fits(const Writer& w, Kind kind) { return w.bytes().size() <= payloadCap(kind); }

// Decides both the frame kind and the payload layout of a notice; the reader uses it to check that
// the two agree.
bool isMessage(services::ChatNoticeKind k) {
    return k == services::ChatNoticeKind::PrivateMessage || k == services::ChatNoticeKind::ChannelMessages;
}

}  // namespace

// A test by number: a new request kind counts only if its value lies between these two, and if it
// carries fields it needs a case in both switches below.
bool isChatRequest(Kind kind) {
    const auto k = static_cast<uint8_t>(kind);
    return k >= static_cast<uint8_t>(Kind::ChatConnect) && k <= static_cast<uint8_t>(Kind::ChatRemoveFriends);
}

bool appendChatRequest(std::vector<uint8_t>& out, const ChatRequest& q) {
    if (!isChatRequest(q.kind)) return false;
    Writer w;
    switch (q.kind) {
        case Kind::ChatConnect:
            w.str(q.settings.appId);
            w.str(q.settings.appVersion);
            w.str(q.settings.userId);
            // The map goes out as a count and then key and value pairs, the layout the ChatConnect
            // case of readChatRequest expects.
            w.u32(static_cast<uint32_t>(q.settings.authParameters.size()));
            for (const auto& [k, v] : q.settings.authParameters) {
                w.str(k);
                w.str(v);
            }
            break;
        case Kind::ChatSubscribe:
        case Kind::ChatUnsubscribe:
        case Kind::ChatAddFriends:
        case Kind::ChatRemoveFriends:
            w.strings(q.names);
            break;
        case Kind::ChatPublish:
        case Kind::ChatPrivate:
            // This limits the message alone. The target and the two length prefixes also count
            // towards the frame, which fits() checks afterwards.
            if (q.message.size() > kContentCap) return false;
            w.str(q.target);
            w.str(q.message);
            break;
        case Kind::ChatSetStatus:
            w.i32(q.status);
            w.str(q.message);
            break;
        // A request without fields, such as ChatDisconnect, goes out with an empty payload.
        default:
            break;
    }
    if (!fits(w, q.kind)) return false;
    appendFrame(out, q.kind, w.bytes());
    return true;
}

std::optional<ChatRequest> readChatRequest(Kind kind, std::span<const uint8_t> payload) {
    if (!isChatRequest(kind)) return std::nullopt;
    Reader r(payload);
    ChatRequest q;
    q.kind = kind;
    switch (kind) {
        case Kind::ChatConnect: {
            q.settings.appId = r.str(kTextCap);
            q.settings.appVersion = r.str(kTextCap);
            q.settings.userId = r.str(kTextCap);
            // At most 64 parameters, each of at least 8 bytes for its two length prefixes.
            const uint32_t n = r.count(64, 8);
            for (uint32_t i = 0; i < n && r.ok(); ++i) {
                // Read before the assignment, whose right side is evaluated first; otherwise key
                // and value would change places.
                std::string k = r.str(kTextCap);
                q.settings.authParameters[std::move(k)] = r.str(kTextCap);
            }
            break;
        }
        case Kind::ChatSubscribe:
        case Kind::ChatUnsubscribe:
        case Kind::ChatAddFriends:
        case Kind::ChatRemoveFriends:
            q.names = r.strings(kListCap, kTextCap);
            break;
        case Kind::ChatPublish:
        case Kind::ChatPrivate:
            q.target = r.str(kTextCap);
            // The same limit as in appendChatRequest, so a message accepted there is not refused
            // here for its length.
            q.message = r.str(kContentCap);
            break;
        case Kind::ChatSetStatus:
            q.status = r.i32();
            q.message = r.str(kTextCap);
            break;
        default:
            break;
    }
    // Catches a failed read in whichever case ran, and trailing bytes too: a ChatDisconnect with a
    // payload of even one byte is refused.
    if (!r.done()) return std::nullopt;
    return q;
}

bool appendChatNotice(std::vector<uint8_t>& out, const services::ChatNotice& n) {
    const Kind kind = isMessage(n.kind) ? Kind::ChatMessageNotice : Kind::ChatNotice;
    Writer w;
    // Several notice kinds share one frame kind, so the exact one travels as the first payload
    // byte.
    w.u8(static_cast<uint8_t>(n.kind));
    if (kind == Kind::ChatNotice) {
        w.u32(static_cast<uint32_t>(n.status.code));
        w.str(n.status.message);
        w.strings(n.channels);
        w.i32(n.userStatus);
        w.boolean(n.gotMessage);
    } else {
        w.str(n.channel);
        w.strings(n.senders);
        w.strings(n.messages);
    }
    // These two close both layouts, so the reader takes them after its own branch as well.
    w.str(n.user);
    w.str(n.message);
    if (!fits(w, kind)) return false;
    appendFrame(out, kind, w.bytes());
    return true;
}

std::optional<services::ChatNotice> readChatNotice(Kind kind, std::span<const uint8_t> payload) {
    if (kind != Kind::ChatNotice && kind != Kind::ChatMessageNotice) return std::nullopt;
    Reader r(payload);
    services::ChatNotice n;
    const uint8_t k = r.u8();
    // Checked before the cast. An empty payload reads as 0 here and is refused by done() at the
    // latest.
    if (k > static_cast<uint8_t>(services::ChatNoticeKind::Refused)) return std::nullopt;
    n.kind = static_cast<services::ChatNoticeKind>(k);
    // The frame kind and the notice kind must agree, because the frame kind alone selects the
    // layout read below and the size cap that was applied.
    if (isMessage(n.kind) != (kind == Kind::ChatMessageNotice)) return std::nullopt;
    if (kind == Kind::ChatNotice) {
        const uint32_t code = r.u32();
        if (code > static_cast<uint32_t>(platform::ServiceErrorCode::Unavailable)) return std::nullopt;
        n.status.code = static_cast<platform::ServiceErrorCode>(code);
        n.status.message = r.str(kTextCap);
        n.channels = r.strings(kListCap, kTextCap);
        n.userStatus = r.i32();
        n.gotMessage = r.boolean();
    } else {
        n.channel = r.str(kTextCap);
        n.senders = r.strings(kListCap, kTextCap);
        n.messages = r.strings(kListCap, kContentCap);
        // The lists run in parallel, so a user of the notice may index both with one counter.
        if (n.senders.size() != n.messages.size()) return std::nullopt;
    }
    n.user = r.str(kTextCap);
    // In a message frame this field may hold chat content, so it gets the content limit there and
    // the plain text limit elsewhere.
    n.message = r.str(kind == Kind::ChatNotice ? kTextCap : kContentCap);
    if (!r.done()) return std::nullopt;
    return n;
}

}  // namespace wire
