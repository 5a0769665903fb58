// The waiting room's notices, laid out around the seats of the waiting-room screen.
#include "app/scenes/waiting_room_notices.h"

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "online/lobby/control_avatars.h"
#include "platform/animation.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app {

using platform::SceneObject;

void addWaitingRoomNotices(platform::Device& d, SceneObject& canvas, ControlAvatars& seats) {
    // A speech bubble beside the player's own avatar; "HideBubble" is its way out.
    platform::Image& bubbleImage = kit::picture(d, "messageBubble", &canvas, {830, 1130, 0}, {400, 130},
                                                art::kRoundedWhite, platform::Color::rgb(0xfff4c2));
    SceneObject& bubble = bubbleImage.gameObject();
    kit::picture(d, "messageBubbleTail", &bubble, {690, 1205, 0}, {60, 60}, art::kArrowDown,
                 platform::Color::rgb(0xfff4c2));
    kit::label(d, "messageBubbleText", &bubble, {830, 1130, 0}, {370, 110}, "Good luck!", 48, palette::kText);
    auto& animator = bubble.add<platform::Animator>();
    const platform::PictureRef face = d.pictures().get(art::kRoundedWhite);
    animator.addState("ShowBubble", {face}, 1, false);
    animator.addState("HideBubble", {face}, 1, false);
    animator.setDefaultState("ShowBubble");
    bubble.setActive(false);
    seats.messageBubble = &bubble;

    // Under the title, where a private room shows its code: a quick game's search that takes long.
    SceneObject& slow =
        kit::picture(d, "longTimeMessage", &canvas, {540, 350, 0}, {960, 150}, art::kPanelDark).gameObject();
    kit::picture(d, "longTimeMessageIcon", &slow, {130, 350, 0}, {90, 90}, "icon_info", palette::kGold);
    kit::label(d, "longTimeMessageText", &slow, {580, 350, 0}, {780, 130},
               "Still searching... a computer player joins you in a moment.", 40, palette::kTextLight, false);
    slow.setActive(false);
    seats.longTimeMessage = &slow;

    // The opponent of a private room has gone before the start: wait for another one, or leave.
    platform::Image& dim = kit::picture(d, "cantPlayNowOppo", &canvas, {540, 960, 0}, {1080, 1920}, art::kOverlayDim);
    dim.raycastTarget = true;
    SceneObject& notice = dim.gameObject();
    kit::picture(d, "cantPlayNowOppoCard", &notice, {540, 960, 0}, {880, 660}, art::kPanel);
    kit::picture(d, "cantPlayNowOppoRibbon", &notice, {540, 640, 0}, {700, 130}, art::kTitleBar);
    kit::label(d, "cantPlayNowOppoTitle", &notice, {540, 635, 0}, {660, 80}, "Opponent left", 56, palette::kTextLight)
        .outlineColor = platform::Color::rgb(0x000000, 0.3f);
    kit::label(d, "cantPlayNowOppoText", &notice, {540, 880, 0}, {760, 200},
               "Your opponent can't play now. Wait for another player or leave the room.", 44, palette::kText, false);
    kit::textButton(d, "keepWaiting", &notice, {345, 1130, 0}, {360, 150}, "blue", "Wait", seats, "keepWaiting");
    kit::textButton(d, "cancelGame", &notice, {735, 1130, 0}, {360, 150}, "red", "Leave", seats, "cancelGame");
    notice.setActive(false);
    seats.cantPlayNowOppo = &notice;
}

}  // namespace app
