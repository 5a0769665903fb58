// The frame layer of the wire protocol between ludo-server and its clients: length prefix, protocol
// version, kind byte, per-kind size caps. Pure functions over bytes, independent of the transport.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace wire {

// A frame is: u32 big-endian length of what follows, u8 protocol version, u8 kind, payload.
inline constexpr uint8_t kProtocolVersion = 3;
inline constexpr std::size_t kHeaderSize = 6;

// Frame kinds. The numbers travel on the wire: never renumber, only add.
enum class Kind : uint8_t {
    // session layer (never sequenced, never replayed)
    Hello = 1,    // client: open a session or resume one
    Welcome = 2,  // server: the session and the heartbeat period
    Error = 3,    // either side: why it is closing the connection
    Ping = 4,     // either side: I am alive; carries the last sequence number received
    Pong = 5,
    Bye = 6,       // either side: a clean close (the server shutting down, the client leaving)
    Redirect = 7,  // server: the session goes on at another node (its address and a join ticket)
    // backend
    BackendCall = 16,
    BackendReply = 17,
    // rooms, client to server
    RoomConnect = 32,
    RoomDisconnect = 33,
    RoomJoinLobby = 34,
    RoomLeaveLobby = 35,
    RoomJoinRandom = 36,
    RoomCreate = 37,
    RoomJoin = 38,
    RoomLeave = 39,
    RoomSetOpen = 40,
    RoomSetVisible = 41,
    RoomRaiseEvent = 42,
    RoomSetBackgroundTimeout = 43,
    RoomSetPaused = 44,
    RoomRemoveStalled = 45,
    // rooms, server to client
    RoomNotice = 48,
    RoomEventNotice = 49,
    // chat, client to server
    ChatConnect = 64,
    ChatDisconnect = 65,
    ChatSubscribe = 66,
    ChatUnsubscribe = 67,
    ChatPublish = 68,
    ChatSetStatus = 69,
    ChatPrivate = 70,
    ChatAddFriends = 71,
    ChatRemoveFriends = 72,
    // chat, server to client
    ChatNotice = 80,
    ChatMessageNotice = 81,
};

// Size caps of a frame's payload, by kind:
// - room events and chat messages (both directions): 4 KiB of content plus their fixed fields;
// - room notices (room snapshots, the lobby's room list): 1 MiB;
// - backend calls and replies (a whole record may hold 256 values of 10 000 characters): 4 MiB;
// - everything else (session frames, room and chat requests): 64 KiB.
inline constexpr std::size_t kContentCap = 4096;
inline constexpr std::size_t kMessageFrameCap = kContentCap + 512;
inline constexpr std::size_t kNoticeFrameCap = 1u << 20;
inline constexpr std::size_t kBackendFrameCap = 4u << 20;
inline constexpr std::size_t kControlFrameCap = 64u << 10;
inline constexpr std::size_t kLargestFrameCap = kBackendFrameCap;

bool isKnownKind(uint8_t kind);
// The payload cap of a known kind.
std::size_t payloadCap(Kind kind);
// Frames that belong to the sequenced stream (counted, acknowledged, replayed on resume).
bool isSequenced(Kind kind);
const char* kindName(Kind kind);

enum class DecodeStatus {
    Frame,        // a whole frame: `frame` and `consumed` are set
    NeedMore,     // the bytes so far are a valid beginning; nothing consumed
    BadLength,    // the length field is below the header's own size
    Oversize,     // the payload is over its kind's cap (known from the header alone)
    BadVersion,   // another protocol version
    UnknownKind,  // a kind byte this version does not know
};

struct FrameView {
    uint8_t version = 0;
    Kind kind = Kind::Error;
    std::span<const uint8_t> payload;  // points into the decoded bytes
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::NeedMore;
    std::size_t consumed = 0;
    FrameView frame;
    uint8_t version = 0;  // BadVersion: the version the peer speaks
};

// Decodes the first frame of `bytes`. Reads nothing outside the span and never allocates. Errors
// are found as early as the header allows, so an oversize frame is refused before its payload
// arrives.
DecodeResult decodeFrame(std::span<const uint8_t> bytes);
const char* decodeStatusText(DecodeStatus status);

// Appends one frame. The payload must be within payloadCap(kind): a caller that builds a larger one
// has a fault (callers check their content against the caps first).
void appendFrame(std::vector<uint8_t>& out, Kind kind, std::span<const uint8_t> payload);

}  // namespace wire
