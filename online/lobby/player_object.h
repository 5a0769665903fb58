// PlayerObject: the record of one seat in an online match, with the invented record of a bot seat.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "online/lobby/my_player_data.h"
#include "platform/handle.h"
#include "platform/picture.h"

namespace platform {
class RandomSource;
}  // namespace platform

class PlayerObject : public std::enable_shared_from_this<PlayerObject> {
public:
    // A seat. An id containing "_BOT" makes a bot seat with an invented record drawn from the
    // current device's random source; any other id asks the backend for that player's record, and
    // `data` is filled when it arrives (a failure is logged and leaves `data` empty). The request
    // holds no strong reference: a seat dropped before the answer is simply not updated.
    static std::shared_ptr<PlayerObject> create(std::string name, std::string id, platform::PictureRef avatar);

    // The invented record of a bot seat: "GamesPlayed" 500..999, "TwoPlayerWins" and
    // "FourPlayerWins" 1..249, "TotalEarnings" 100 x 10000..49999, "Coins" 100 x 1..9999.
    static platform::UserData inventBotRecord(platform::RandomSource& random);
    static bool isBotId(const std::string& id) { return id.find("_BOT") != std::string::npos; }

    // Screen elements of the seat (set by the match scene; empty once that scene has ended, as the
    // seat itself may be held longer, by GameManager or a finish list).
    using ObjectRef = platform::Handle<platform::SceneObject>;
    ObjectRef dice;
    std::array<ObjectRef, 4> pawns{};
    ObjectRef homeLockObjects;
    ObjectRef timer;
    ObjectRef AvatarObject;
    ObjectRef ChatBubble;
    ObjectRef ChatBubbleText;
    ObjectRef ChatbubbleImage;

    bool canEnterHome = false;
    std::string name;
    platform::PictureRef avatar;
    std::string id;  // backend id, or "_BOT" + slot
    bool isActive = true;
    MyPlayerData data;
    bool isBot = false;
    int finishedPawns = 0;

    // Use create(); public only for make_shared.
    PlayerObject(std::string name, std::string id, platform::PictureRef avatar);

private:
    void requestRecord();
};
