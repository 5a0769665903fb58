// Fuzz target: the ludo-server wire codec, as the server and the network clients meet it — the frame
// decoder over a byte stream and every message body reader. A decoded frame re-encodes to the very
// bytes it came from; its prefixes are only ever "need more"; a message that reads re-encodes to
// a form that reads again and writes the same bytes (a fixed point); nothing reads past its input.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/support/check.h"
#include "services/wire/backend_messages.h"
#include "services/wire/chat_messages.h"
#include "services/wire/frame.h"
#include "services/wire/room_messages.h"
#include "services/wire/session_messages.h"

namespace {

using namespace wire;
using Bytes = std::vector<uint8_t>;

// The payload of the single frame in `bytes`, checking that it is one whole frame of `kind`.
std::span<const uint8_t> onlyFrame(const Bytes& bytes, Kind kind) {
    const DecodeResult r = decodeFrame(bytes);
    FUZZ_CHECK(r.status == DecodeStatus::Frame && r.consumed == bytes.size() && r.frame.kind == kind);
    return r.frame.payload;
}

// read -> write -> read -> write: the two writes are equal.
template <class Read, class Write>
void fixedPoint(Kind kind, std::span<const uint8_t> payload, Read read, Write write) {
    auto first = read(kind, payload);
    if (!first) return;
    Bytes once;
    if (!write(once, *first)) return;  // a message too big for its frame is refused by its writer
    const auto second = read(kind, onlyFrame(once, kind));
    FUZZ_CHECK(second.has_value());
    Bytes twice;
    FUZZ_CHECK(write(twice, *second));
    FUZZ_CHECK(once == twice);
}

// The notices choose their kind themselves: the written frame's kind is checked against the reader.
template <class Read, class Write>
void noticeFixedPoint(Kind kind, std::span<const uint8_t> payload, Read read, Write write) {
    auto first = read(kind, payload);
    if (!first) return;
    Bytes once;
    if (!write(once, *first)) return;
    const DecodeResult r = decodeFrame(once);
    FUZZ_CHECK(r.status == DecodeStatus::Frame && r.consumed == once.size());
    const auto second = read(r.frame.kind, r.frame.payload);
    FUZZ_CHECK(second.has_value());
    Bytes twice;
    FUZZ_CHECK(write(twice, *second));
    FUZZ_CHECK(once == twice);
}

void readBody(Kind kind, std::span<const uint8_t> p) {
    switch (kind) {
        case Kind::Hello:
            return fixedPoint(
                kind, p, [](Kind, auto b) { return readHello(b); },
                [](Bytes& o, const Hello& m) { return appendHello(o, m), true; });
        case Kind::Welcome:
            return fixedPoint(
                kind, p, [](Kind, auto b) { return readWelcome(b); },
                [](Bytes& o, const Welcome& m) { return appendWelcome(o, m), true; });
        case Kind::Error:
            return fixedPoint(
                kind, p, [](Kind, auto b) { return readError(b); },
                [](Bytes& o, const ErrorFrame& m) { return appendError(o, m), true; });
        case Kind::Ping:
        case Kind::Pong:
            return fixedPoint(
                kind, p, [](Kind, auto b) { return readHeartbeat(b); },
                [kind](Bytes& o, uint64_t v) { return appendHeartbeat(o, kind, v), true; });
        case Kind::Bye:
            return fixedPoint(
                kind, p, [](Kind, auto b) { return readBye(b); },
                [](Bytes& o, const std::string& m) { return appendBye(o, m), true; });
        case Kind::BackendCall:
            return fixedPoint(
                kind, p, [](Kind, auto b) { return readBackendCall(b); },
                [](Bytes& o, const BackendCall& m) { return appendBackendCall(o, m), true; });
        case Kind::BackendReply:
            return fixedPoint(
                kind, p, [](Kind, auto b) { return readBackendReply(b); },
                [](Bytes& o, const BackendReply& m) { return appendBackendReply(o, m); });
        case Kind::RoomNotice:
        case Kind::RoomEventNotice:
            return noticeFixedPoint(
                kind, p, [](Kind k, auto b) { return readRoomNotice(k, b); },
                [](Bytes& o, const services::RoomNotice& m) { return appendRoomNotice(o, m); });
        case Kind::ChatNotice:
        case Kind::ChatMessageNotice:
            return noticeFixedPoint(
                kind, p, [](Kind k, auto b) { return readChatNotice(k, b); },
                [](Bytes& o, const services::ChatNotice& m) { return appendChatNotice(o, m); });
        default:
            break;
    }
    if (isRoomRequest(kind))
        fixedPoint(
            kind, p, [](Kind k, auto b) { return readRoomRequest(k, b); },
            [](Bytes& o, const RoomRequest& m) { return appendRoomRequest(o, m); });
    else if (isChatRequest(kind))
        fixedPoint(
            kind, p, [](Kind k, auto b) { return readChatRequest(k, b); },
            [](Bytes& o, const ChatRequest& m) { return appendChatRequest(o, m); });
}

// Decodes a stream of frames as a connection's reader does.
void readStream(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const DecodeResult r = decodeFrame(bytes);
        if (r.status != DecodeStatus::Frame) {
            FUZZ_CHECK(r.consumed == 0);
            // A refusal is final: more bytes never turn it into a frame.
            if (r.status != DecodeStatus::NeedMore) {
                Bytes longer(bytes.begin(), bytes.end());
                longer.resize(longer.size() + 64, 0);
                FUZZ_CHECK(decodeFrame(longer).status == r.status);
            }
            return;
        }
        const FrameView& f = r.frame;
        FUZZ_CHECK(r.consumed == kHeaderSize + f.payload.size() && r.consumed <= bytes.size());
        FUZZ_CHECK(f.version == kProtocolVersion && isKnownKind(static_cast<uint8_t>(f.kind)));
        FUZZ_CHECK(f.payload.size() <= payloadCap(f.kind));
        FUZZ_CHECK(f.payload.data() == bytes.data() + kHeaderSize);
        Bytes again;
        appendFrame(again, f.kind, f.payload);
        FUZZ_CHECK(std::equal(again.begin(), again.end(), bytes.begin(), bytes.begin() + r.consumed));
        for (std::size_t cut : {std::size_t{0}, kHeaderSize - 1, kHeaderSize, r.consumed - 1})
            if (cut < r.consumed) FUZZ_CHECK(decodeFrame(bytes.first(cut)).status == DecodeStatus::NeedMore);
        readBody(f.kind, f.payload);
        bytes = bytes.subspan(r.consumed);
    }
}

}  // namespace

// Input: byte 0 even, the rest is a raw byte stream; odd, byte 1 is a frame kind and the rest its
// payload, framed here so that the message readers are reached at once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::span<const uint8_t> rest(data + 2, size - 2);
    if ((data[0] & 1) == 0) {
        readStream(std::span<const uint8_t>(data + 1, size - 1));
        return 0;
    }
    if (!isKnownKind(data[1]) || rest.size() > payloadCap(static_cast<Kind>(data[1]))) return 0;
    Bytes framed;
    appendFrame(framed, static_cast<Kind>(data[1]), rest);
    readStream(framed);
    return 0;
}
