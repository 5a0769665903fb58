// A player that speaks the wire protocol itself over a blocking socket, cheap enough for thousands
// of tries in one test: signs in as a guest, connects the room service, makes and joins rooms, and
// follows a Redirect to another node as the game's client does (Hello with the session, the last
// frame received and the ticket, then the frames the new node has not handled sent again).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms.h"
#include "services/rooms/room_notice.h"
#include "services/wire/frame.h"
#include "services/wire/session_messages.h"

namespace clusternet {

class WirePlayer {
public:
    WirePlayer() = default;
    ~WirePlayer();
    WirePlayer(const WirePlayer&) = delete;
    WirePlayer& operator=(const WirePlayer&) = delete;

    // A new session at HOST:PORT, signed in with `customId`, connected to the room service.
    bool signIn(const std::string& host, uint16_t port, const std::string& customId);
    // Says goodbye (the node ends the session at once) and closes the connection.
    void leave();

    // What the node answered a room request with, as far as the room goes.
    struct Answer {
        enum Kind { Joined, Failed, Redirected, Nothing } kind = Nothing;
        platform::ServiceErrorCode code = platform::ServiceErrorCode::Ok;
        int players = 0;  // Joined: the room's players then
        std::string room;
        wire::Redirect redirect;
    };
    void sendCreate(const std::string& name, const platform::RoomOptions& options);
    void sendJoinRandom(const platform::RoomProperties& expected);
    void sendLeaveRoom();
    // The next answer to a create, a join or a leave (Joined with players 0 for LeftRoom).
    Answer answer(double seconds = 10);
    // Goes on at the node the redirect names; the join the old node held is handled there.
    bool follow(const wire::Redirect& redirect);

    // Answers the node's pings and reads what came meanwhile, without waiting; counts the players
    // entering and leaving its room.
    void service();
    int entered() const { return entered_; }
    int left() const { return left_; }
    int mostPlayersSeen() const { return mostPlayers_; }
    const std::string& error() const { return error_; }
    const std::string& userId() const { return userId_; }

private:
    struct Frame {
        wire::Kind kind{};
        std::vector<uint8_t> payload;
    };
    bool open(const std::string& host, uint16_t port);
    void close();
    void send(const std::vector<uint8_t>& bytes, bool sequenced);
    // The next frame, Pings answered on the way; nullopt after `seconds` or when the connection ends.
    std::optional<Frame> next(double seconds);
    bool readSome(int timeoutMs);
    std::optional<services::RoomNotice> roomNotice(const Frame& f);
    bool fail(const std::string& why);

    int fd_ = -1;
    std::vector<uint8_t> in_;
    std::vector<std::vector<uint8_t>> sent_;  // every sequenced frame of this session, for a resume
    uint64_t received_ = 0;
    std::string sessionId_, secret_, userId_, error_;
    int entered_ = 0, left_ = 0, mostPlayers_ = 0;
};

}  // namespace clusternet
