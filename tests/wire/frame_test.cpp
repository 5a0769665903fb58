// The frame decoder: whole frames, frames split anywhere, and every malformed header form.
#include "services/wire/frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using wire::DecodeStatus;
using wire::Kind;
using wire::kProtocolVersion;

// Builds a frame with the real encoder, for tests that need well-formed bytes.
std::vector<uint8_t> frame(Kind kind, std::vector<uint8_t> payload) {
    std::vector<uint8_t> out;
    wire::appendFrame(out, kind, payload);
    return out;
}

// Builds a header by hand, so that it can hold values the encoder would not write. The length goes
// first, highest byte first: 70000 becomes 00 01 11 70. It counts the version and kind bytes as
// well as the payload, so 2 means an empty payload.
std::vector<uint8_t> header(uint32_t length, uint8_t version, uint8_t kind) {
    return {static_cast<uint8_t>(length >> 24),
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length),
            version,
            kind};
}

TEST(WireFrame, RoundTripsAndLeavesTheNextFrameAlone) {
    std::vector<uint8_t> bytes = frame(Kind::Ping, {1, 2, 3});
    const auto second = frame(Kind::Bye, {});
    bytes.insert(bytes.end(), second.begin(), second.end());
    const auto r = wire::decodeFrame(bytes);
    ASSERT_EQ(r.status, DecodeStatus::Frame);
    // Only the first frame is consumed, its header and three payload bytes, although more bytes
    // follow. Cutting off that many puts the second decode exactly at the next frame.
    EXPECT_EQ(r.consumed, wire::kHeaderSize + 3);
    EXPECT_EQ(r.frame.kind, Kind::Ping);
    EXPECT_EQ(std::vector<uint8_t>(r.frame.payload.begin(), r.frame.payload.end()), (std::vector<uint8_t>{1, 2, 3}));
    const auto r2 = wire::decodeFrame(std::span(bytes).subspan(r.consumed));
    ASSERT_EQ(r2.status, DecodeStatus::Frame);
    EXPECT_EQ(r2.frame.kind, Kind::Bye);
    EXPECT_TRUE(r2.frame.payload.empty());
}

TEST(WireFrame, EveryPrefixOfAFrameAsksForMore) {
    const auto bytes = frame(Kind::RoomJoin, {9, 8, 7, 6, 5});
    // The cuts run from no bytes at all to one byte short of the frame, so they fall in the header
    // as well as in the payload. Consuming nothing lets the caller keep the bytes and try again
    // when more arrive.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const auto r = wire::decodeFrame(std::span(bytes).first(n));
        EXPECT_EQ(r.status, DecodeStatus::NeedMore) << n;
        EXPECT_EQ(r.consumed, 0u);
    }
}

// Each malformed header is refused from the header alone, before any payload arrives.
TEST(WireFrame, MalformedHeadersAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        DecodeStatus expected;
    };
    // Two bytes for version and kind, plus a payload one byte over the cap: the smallest length
    // that must be refused.
    const uint32_t overEvent = static_cast<uint32_t>(wire::kMessageFrameCap + 3);
    // The row with only four bytes shows that an excessive length is refused before the version
    // and kind have arrived. Lengths 0 and 1 are bad because they cannot even cover those two
    // bytes.
    const Case cases[] = {
        {"length 0", header(0, kProtocolVersion, 4), DecodeStatus::BadLength},
        {"length 1", header(1, kProtocolVersion, 4), DecodeStatus::BadLength},
        {"length beyond any cap", {0xff, 0xff, 0xff, 0xff}, DecodeStatus::Oversize},
        {"other version", header(2, kProtocolVersion + 1, 4), DecodeStatus::BadVersion},
        {"version 0", header(2, 0, 4), DecodeStatus::BadVersion},
        {"the first version", header(2, 1, 4), DecodeStatus::BadVersion},
        {"unknown kind 0", header(2, kProtocolVersion, 0), DecodeStatus::UnknownKind},
        {"unknown kind 8", header(2, kProtocolVersion, 8), DecodeStatus::UnknownKind},
        {"unknown kind 255", header(2, kProtocolVersion, 255), DecodeStatus::UnknownKind},
        {"event over 4 KiB", header(overEvent, kProtocolVersion, static_cast<uint8_t>(Kind::RoomRaiseEvent)),
         DecodeStatus::Oversize},
        {"chat message over 4 KiB", header(overEvent, kProtocolVersion, static_cast<uint8_t>(Kind::ChatPrivate)),
         DecodeStatus::Oversize},
        {"control frame over 64 KiB", header(70000, kProtocolVersion, static_cast<uint8_t>(Kind::RoomJoin)),
         DecodeStatus::Oversize},
    };
    for (const auto& c : cases) {
        const auto r = wire::decodeFrame(c.bytes);
        EXPECT_EQ(r.status, c.expected) << c.what;
        EXPECT_EQ(r.consumed, 0u) << c.what;
    }
    // A refused version is still reported in the result, so the caller can say which one the other
    // side sent.
    EXPECT_EQ(wire::decodeFrame(header(2, 9, 4)).version, 9);
}

TEST(WireFrame, CapsAreInclusive) {
    // A payload of exactly the cap must pass; the table above refuses one that is a single byte
    // longer.
    std::vector<uint8_t> payload(wire::kMessageFrameCap, 'x');
    const auto bytes = frame(Kind::RoomEventNotice, payload);
    EXPECT_EQ(wire::decodeFrame(bytes).status, DecodeStatus::Frame);
    // A backend reply may be far larger than a control frame.
    EXPECT_EQ(wire::decodeFrame(header(1u << 20, kProtocolVersion, static_cast<uint8_t>(Kind::BackendReply))).status,
              DecodeStatus::NeedMore);
}

TEST(WireFrame, EveryKnownKindHasANameAndOnlySessionFramesAreUnsequenced) {
    // The counter is an int because an eight-bit one would wrap from 255 to 0 and the loop would
    // not end.
    for (int k = 0; k < 256; ++k) {
        // A kind with a name is one the decoder takes: a frame the clients send must not be refused.
        EXPECT_EQ(wire::isKnownKind(static_cast<uint8_t>(k)),
                  std::string(wire::kindName(static_cast<Kind>(k))) != "Unknown")
            << k;
        if (!wire::isKnownKind(static_cast<uint8_t>(k))) continue;
        const auto kind = static_cast<Kind>(k);
        EXPECT_STRNE(wire::kindName(kind), "Unknown") << k;
        // The kind's number alone decides: 15 and below are session frames without a sequence
        // number, 16 and above are sequenced. A new kind must be numbered on the right side of
        // that line.
        EXPECT_EQ(wire::isSequenced(kind), k >= 16) << k;
    }
}

}  // namespace
