// Frame encoding and the bounds-checked frame decoder.
#include "services/wire/frame.h"

#include <cassert>

namespace wire {

// The numbers between the ranges are refused. A new kind must be added here, or decodeFrame
// reports it as UnknownKind, and it also needs a name in kindName.
bool isKnownKind(uint8_t k) {
    return (k >= 1 && k <= 7) || k == 16 || k == 17 || (k >= 32 && k <= 45) || k == 48 || k == 49 ||
           (k >= 64 && k <= 72) || k == 80 || k == 81;
}

// The cap covers the payload only, without the length, version and kind bytes in front of it.
std::size_t payloadCap(Kind kind) {
    switch (kind) {
        case Kind::RoomRaiseEvent:
        case Kind::RoomEventNotice:
        case Kind::ChatPublish:
        case Kind::ChatPrivate:
        case Kind::ChatMessageNotice:
            return kMessageFrameCap;
        case Kind::RoomNotice:
            return kNoticeFrameCap;
        case Kind::BackendCall:
        case Kind::BackendReply:
            return kBackendFrameCap;
        // A kind not listed above falls under the control cap, so one with larger payloads needs
        // its own case.
        default:
            return kControlFrameCap;
    }
}

// Among the numbers isKnownKind accepts, 1 to 7 are not sequenced and those from 16 up are.
bool isSequenced(Kind kind) { return static_cast<uint8_t>(kind) >= 16; }

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Hello:
            return "Hello";
        case Kind::Welcome:
            return "Welcome";
        case Kind::Error:
            return "Error";
        case Kind::Ping:
            return "Ping";
        case Kind::Pong:
            return "Pong";
        case Kind::Bye:
            return "Bye";
        case Kind::Redirect:
            return "Redirect";
        case Kind::BackendCall:
            return "BackendCall";
        case Kind::BackendReply:
            return "BackendReply";
        case Kind::RoomConnect:
            return "RoomConnect";
        case Kind::RoomDisconnect:
            return "RoomDisconnect";
        case Kind::RoomJoinLobby:
            return "RoomJoinLobby";
        case Kind::RoomLeaveLobby:
            return "RoomLeaveLobby";
        case Kind::RoomJoinRandom:
            return "RoomJoinRandom";
        case Kind::RoomCreate:
            return "RoomCreate";
        case Kind::RoomJoin:
            return "RoomJoin";
        case Kind::RoomLeave:
            return "RoomLeave";
        case Kind::RoomSetOpen:
            return "RoomSetOpen";
        case Kind::RoomSetVisible:
            return "RoomSetVisible";
        case Kind::RoomRaiseEvent:
            return "RoomRaiseEvent";
        case Kind::RoomSetBackgroundTimeout:
            return "RoomSetBackgroundTimeout";
        case Kind::RoomSetPaused:
            return "RoomSetPaused";
        case Kind::RoomRemoveStalled:
            return "RoomRemoveStalled";
        case Kind::RoomNotice:
            return "RoomNotice";
        case Kind::RoomEventNotice:
            return "RoomEventNotice";
        case Kind::ChatConnect:
            return "ChatConnect";
        case Kind::ChatDisconnect:
            return "ChatDisconnect";
        case Kind::ChatSubscribe:
            return "ChatSubscribe";
        case Kind::ChatUnsubscribe:
            return "ChatUnsubscribe";
        case Kind::ChatPublish:
            return "ChatPublish";
        case Kind::ChatSetStatus:
            return "ChatSetStatus";
        case Kind::ChatPrivate:
            return "ChatPrivate";
        case Kind::ChatAddFriends:
            return "ChatAddFriends";
        case Kind::ChatRemoveFriends:
            return "ChatRemoveFriends";
        case Kind::ChatNotice:
            return "ChatNotice";
        case Kind::ChatMessageNotice:
            return "ChatMessageNotice";
    }
    // Reached only by a value that matches no case, such as a number cast to Kind without a check.
    return "Unknown";
}

// Looks at the front of `bytes` for one frame, testing each header part as soon as it is there, so
// a bad length is reported from the first four bytes alone. While bytes are still missing, the
// result is returned as constructed.
DecodeResult decodeFrame(std::span<const uint8_t> bytes) {
    DecodeResult r;
    if (bytes.size() < 4) return r;
    // Each byte is widened to unsigned first; a plain uint8_t would be promoted to int, and
    // shifting it by 24 could reach the sign bit.
    const uint32_t length =
        (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
    // The length counts the version and kind bytes too, so 2 means an empty payload. Anything less
    // would wrap in the subtractions below.
    if (length < 2) {
        r.status = DecodeStatus::BadLength;
        return r;
    }
    // The kind is not known yet, so this first test uses the largest cap. It keeps a caller from
    // waiting for bytes of a frame that is refused anyway.
    if (length - 2 > kLargestFrameCap) {
        r.status = DecodeStatus::Oversize;
        return r;
    }
    if (bytes.size() < 5) return r;
    // Tested before the kind byte is interpreted; the version found is passed back with the
    // status.
    if (bytes[4] != kProtocolVersion) {
        r.status = DecodeStatus::BadVersion;
        r.version = bytes[4];
        return r;
    }
    if (bytes.size() < kHeaderSize) return r;
    // The raw number is checked before the cast, so the switches on Kind get a known value.
    if (!isKnownKind(bytes[5])) {
        r.status = DecodeStatus::UnknownKind;
        return r;
    }
    const Kind kind = static_cast<Kind>(bytes[5]);
    const std::size_t payloadSize = length - 2;
    // The kind's own cap, applied before the payload has arrived, so an oversized frame is refused
    // from its header.
    if (payloadSize > payloadCap(kind)) {
        r.status = DecodeStatus::Oversize;
        return r;
    }
    // At least kHeaderSize bytes are present by now, so the subtraction cannot wrap.
    if (bytes.size() - kHeaderSize < payloadSize) return r;
    r.status = DecodeStatus::Frame;
    // Covers this frame alone; bytes after it belong to the next call. A length of 12 means a
    // payload of 10 and, with the 6 header bytes, 16 consumed.
    r.consumed = kHeaderSize + payloadSize;
    r.frame = FrameView{bytes[4], kind, bytes.subspan(kHeaderSize, payloadSize)};
    return r;
}

// The texts are noun phrases, to be set into a longer sentence.
const char* decodeStatusText(DecodeStatus status) {
    switch (status) {
        case DecodeStatus::Frame:
            return "a frame";
        case DecodeStatus::NeedMore:
            return "an incomplete frame";
        case DecodeStatus::BadLength:
            return "a frame length shorter than its header";
        case DecodeStatus::Oversize:
            return "a frame over its size cap";
        case DecodeStatus::BadVersion:
            return "another protocol version";
        case DecodeStatus::UnknownKind:
            return "an unknown frame kind";
    }
    return "an unreadable frame";
}

// Adds the frame behind whatever `out` already holds, so several can be gathered in one buffer.
// The payload must not be a view into `out`, whose storage may move while it grows.
void appendFrame(std::vector<uint8_t>& out, Kind kind, std::span<const uint8_t> payload) {
    // The assert disappears in builds with NDEBUG, so it does not replace a size check by the
    // caller; decodeFrame answers a payload over the cap with Oversize.
    assert(payload.size() <= payloadCap(kind) && "frame payload over its kind's cap");
    // Adds the version and kind bytes, the same 2 that decodeFrame takes off: a payload of 10 is
    // sent with length 12.
    const auto length = static_cast<uint32_t>(payload.size() + 2);
    const uint8_t header[kHeaderSize] = {static_cast<uint8_t>(length >> 24),
                                         static_cast<uint8_t>(length >> 16),
                                         static_cast<uint8_t>(length >> 8),
                                         static_cast<uint8_t>(length),
                                         kProtocolVersion,
                                         static_cast<uint8_t>(kind)};
    out.insert(out.end(), header, header + kHeaderSize);
    out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace wire
