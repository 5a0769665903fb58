// MatchReplay: a kept match played again on the real match scene. While its scene is on, the
// device's room client gives way to the replay's (online/match/replay/replay_room.h), every player
// of the match, this device's own included, plays from the kept events, and nothing of the match
// reaches the services or the player's record. It lives as long as the device.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "online/match/replay/match_record.h"
#include "platform/picture.h"

namespace platform {
class Device;
class RoomClient;
}  // namespace platform
class ReplayRoom;

class MatchReplay {
public:
    // Where the player goes when the replay ends: the menu, or out of the app (`ludo --replay`).
    enum class Exit { Menu, Quit };

    static MatchReplay& of(platform::Device& device);
    // The match scene on the device plays a kept match.
    static bool playing(platform::Device& device);

    MatchReplay();
    ~MatchReplay();

    // Plays `record` from its start: the match scene loads at the end of this frame. False with
    // `error` when the record cannot be played (nothing changes then).
    bool start(platform::Device& device, MatchRecord record, Exit exit, std::string& error);
    // The same match once more, from its start.
    void restart(platform::Device& device);
    // The player ends the replay: to the menu, or out of the app.
    void finish(platform::Device& device);

    // The match scene being built is the replay's (its builder adds the controls).
    bool pending() const { return pending_; }
    // The scene's builder: the replay's room client takes the device's place.
    void enterScene(platform::Device& device);
    // The replay's scene has ended: the device's own room client again, the shared state as before.
    void leaveScene(platform::Device& device);

    bool inScene() const { return inScene_; }
    const MatchRecord& record() const { return *record_; }
    ReplayRoom* room() { return room_.get(); }

private:
    struct Saved;
    std::optional<MatchRecord> record_;
    std::unique_ptr<ReplayRoom> room_;
    std::unique_ptr<Saved> saved_;
    platform::RoomClient* deviceRooms_ = nullptr;
    Exit exit_ = Exit::Menu;
    bool pending_ = false;
    bool inScene_ = false;
};
