// PlayerAvatarController: one seat's player panel: name, avatar, crown, place, and the "left" mark.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/picture.h"
#include "platform/script.h"
#include "platform/widgets.h"

class PlayerAvatarController : public platform::Script {
    LUDO_SCRIPT(PlayerAvatarController)
public:
    static void describe(platform::ClassBuilder<PlayerAvatarController>& b);

    platform::Text* Name = nullptr;
    platform::Image* Avatar = nullptr;
    platform::SceneObject* leftRoomObject = nullptr;
    platform::SceneObject* MainObject = nullptr;
    platform::SceneObject* Crown = nullptr;
    platform::Image* Position = nullptr;
    std::vector<platform::PictureRef> PositionSprites;
    bool Active = true;
    bool finished = false;
    // The player is away (its connection silent, its app in the background): its seat says so.
    bool reconnecting = false;
    platform::AudioSource* PlayerLeftRoomAudio = nullptr;

    void PlayerLeftRoom();
    void setPositionSprite(int place);
};
