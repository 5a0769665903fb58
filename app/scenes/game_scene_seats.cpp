// The match screen's seats (avatar, countdown ring, name, die, home lock, chat bubble), the turn
// arrows and the top bar (leave, prizes, tip).
#include <string>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/chat_bubble_fit.h"
#include "app/scenes/game_scene_parts.h"
#include "app/scenes/match_seat_line.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/seat_card.h"
#include "app/scenes/throw_note.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/player_avatar_controller.h"
#include "online/match/player_info_controller.h"
#include "online/match/update_player_timer.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app::match {

using platform::Color;
using platform::SceneObject;
using platform::Vec3;

namespace {

// Adds a new AudioSource on each call, so one object can carry several: buildTopBar puts three on
// the GUI root. The trace name tells apart sources that share a clip, as "timeWarning",
// "myTurnSource" and "oppoTurnSource" do with "turn". Nothing is played here; the caller stores
// the returned source.
platform::AudioSource& sound(platform::Device& d, SceneObject& o, const char* clip, const char* traceName) {
    auto& a = o.add<platform::AudioSource>();
    a.clip = d.audio().clip(clip);
    a.traceName = traceName;
    return a;
}

// The seat's card: the avatar in the disc of the seat's colour with the countdown ring around it,
// the name and the line under it (kept for marks such as a player reconnecting), and the die.
SeatCard buildAvatarPanel(platform::Device& d, int seat, SceneObject& ui, GameGUIController& gui) {
    const std::string s = std::to_string(seat);
    SeatCardPlan plan;
    plan.left = seatOnLeft(seat), plan.top = seatOnTop(seat);
    plan.colour = palette::kPanelDarkEdge;  // tinted with the seat's colour once the match knows it
    plan.card = "Players" + s, plan.frame = "SeatFrame" + s;
    plan.name = "Name" + s, plan.line = "SeatLine" + s, plan.disc = "SeatDisc" + s;
    plan.parent = &ui;
    const SeatCard card = makeSeatCard(d, plan);
    const Vec3 at = card.pictureAt;
    SceneObject& panel = *card.card;
    auto& pac = panel.add<PlayerAvatarController>();
    gui.seatDiscs.push_back(card.disc);
    // A round plate under the round avatar, so nothing pokes out of the disc.
    SceneObject& main =
        kit::picture(d, "MainObject" + s, &panel, at, {kSeatPicture + 8, kSeatPicture + 8}, art::kCircle).gameObject();
    pac.Avatar = &kit::picture(d, "Avatar" + s, &main, at, {kSeatPicture, kSeatPicture}, art::avatar(seat));
    auto& avButton =
        kit::object(d, "PlayersAvatarsButton" + s, &main, at, {kSeatDisc, kSeatDisc}).add<platform::Button>();
    pac.Name = card.name;
    auto& line = card.line->gameObject().add<MatchSeatLine>();
    line.seat = seat;
    line.gui = &gui;
    pac.Crown = &kit::picture(d, "Crown" + s, &panel, {at.x, at.y - 78, 0}, {80, 66}, art::kCrown).gameObject();
    pac.Crown->setActive(false);
    pac.Position = &kit::picture(d, "Position" + s, &panel, {at.x + 52, at.y - 52, 0}, {68, 68}, "");
    pac.Position->gameObject().setActive(false);
    for (int p = 1; p <= 4; ++p) pac.PositionSprites.push_back(d.pictures().get("place_" + std::to_string(p)));
    // A player who left: the avatar dimmed under a clear "left" mark.
    SceneObject& leftMark = kit::picture(d, "leftRoomObject" + s, &panel, at, {kSeatPicture, kSeatPicture},
                                         art::kCircle, Color::rgb(0x1a1240, 0.7f))
                                .gameObject();
    kit::label(d, "leftRoomText" + s, &leftMark, at, {kSeatPicture, 50}, "LEFT", 36, palette::kTextLight);
    leftMark.setActive(false);
    pac.leftRoomObject = &leftMark;
    pac.MainObject = &main;
    pac.PlayerLeftRoomAudio = &sound(d, panel, "dismissal", "PlayerLeftRoomAudio");
    gui.Players.push_back(&panel);
    gui.PlayersAvatarsButton.push_back(&avButton.gameObject());
    if (seat == 0)
        avButton.addListener([&d] {
            if (auto* info = d.scenes().findObjectOfType<PlayerInfoController>(true)) info->ShowPlayerInfo(0);
        });

    SceneObject& timerObj = kit::object(d, "PlayersTimers" + s, &ui, at, {kSeatDisc + 12, kSeatDisc + 12});
    auto& ring = timerObj.add<platform::Image>();
    ring.picture = d.pictures().get(art::kCountdownRing);
    ring.color = Color::rgb(0x66ff66);
    ring.raycastTarget = false;
    ring.fillMethod = platform::FillMethod::Radial360;
    auto& timer = timerObj.add<UpdatePlayerTimer>();
    timer.timer = &ring;
    timer.myTimer = seat == 0;
    timer.GUIController = &ui;
    timer.audioSources.push_back(&sound(d, timerObj, "turn", "timeWarning"));
    timerObj.setActive(false);
    gui.PlayersTimers.push_back(&timerObj);
    // The card's frame lights while the seat's countdown runs: the seat on turn.
    auto& frame = panel.add<SeatTurnFrame>();
    frame.frame = card.frame;
    frame.follows = &timerObj;
    return card;
}

void buildDie(platform::Device& d, int seat, const SeatCard& card, SceneObject& ui, LudoGameController& board,
              GameGUIController& gui) {
    const std::string s = std::to_string(seat);
    const Vec3 at = card.dieAt;
    // A round plate in the seat's colour; the grey cover of a die not on turn has the same shape.
    platform::Image& plate = kit::picture(d, "PlayersDices" + s, &ui, at, {kSeatDie, kSeatDie}, art::kCircle);
    plate.raycastTarget = true;
    SceneObject& dieObj = plate.gameObject();
    gui.diceBackgrounds.push_back(&plate);
    auto& die = dieObj.add<GameDiceController>();
    dieObj.add<platform::Button>().addListener(die, "RollDice");
    die.isMyDice = seat == 0;
    for (int v = 1; v <= 6; ++v) die.diceValueSprites.push_back(d.pictures().get(art::diceFace(v)));
    die.diceSound = &sound(d, dieObj, "dice", "diceSound");
    // Before the first throw the die shows its neutral face.
    die.diceValueObject =
        &kit::picture(d, "diceValueObject" + s, &dieObj, at, {kDieFace, kDieFace}, art::diceFace(0)).gameObject();
    SceneObject& anim =
        kit::picture(d, "diceAnim" + s, &dieObj, at, {kDieFace, kDieFace}, art::diceRoll(0)).gameObject();
    std::vector<platform::PictureRef> rollFrames;
    for (int f = 0; f < art::kDiceRollFrames; ++f) rollFrames.push_back(d.pictures().get(art::diceRoll(f)));
    anim.add<platform::Animator>().addState("RollDiceAnimation", rollFrames, 16, true);
    anim.add<DiceController2>().mainDice = &die;
    anim.setActive(false);
    die.diceAnim = &anim;
    die.notInteractable = &kit::picture(d, "notInteractable" + s, &dieObj, at, {kSeatDie, kSeatDie}, art::kCircle,
                                        Color::rgb(0x1a1240, 0.55f))
                               .gameObject();
    // The local player's cue: the arrow between the card and the board, where the other seats'
    // turn arrows blink.
    die.arrowObject = &kit::picture(d, "arrowObject" + s, &dieObj, card.arrowAt, {64, 64},
                                    card.arrowUp ? art::kArrowUp : art::kArrowDown, palette::kGold)
                           .gameObject();
    die.arrowObject->setActive(false);
    gui.PlayersDices.push_back(&dieObj);
    board.dice.push_back(&die);
    // "No move" and "+1" pop up beside the die, on the board's side of it, so the throw stays readable
    // (MatchFeedback).
    makeThrowNote(d, "ThrowNote" + s, &ui, card.noteAt, 50);
}

void buildYardParts(platform::Device& d, int seat, SceneObject& ui, GameGUIController& gui) {
    const std::string s = std::to_string(seat);
    const platform::Rect yard = board::yardRect(cornerOfSeat(seat));
    const Vec3 mid{yard.x + yard.w / 2, yard.y + yard.h / 2, 0};
    SceneObject& lock = kit::picture(d, "HomeLockObjects" + s, &ui, mid, {80, 80}, "icon_lock").gameObject();
    lock.setActive(false);
    gui.HomeLockObjects.push_back(&lock);

    // The seat's chat bubble sits between its card and the board, clear of the yard's pawns, and
    // points at the sender's picture.
    const bool top = seatOnTop(seat), left = seatOnLeft(seat);
    const float edge = left ? 26 : 1054;
    const Vec3 at{left ? edge + kBubble.x / 2 : edge - kBubble.x / 2, top ? kBubbleTopY : kBubbleBottomY, 0};
    platform::Image& bubbleImg = kit::picture(d, "PlayersChatBubbles" + s, &ui, at, kBubble, art::kRoundedWhite);
    SceneObject& bubble = bubbleImg.gameObject();
    bubble.add<platform::Animator>().addState("MessageBubbleAnimation", {d.pictures().get(art::kRoundedWhite)}, 1,
                                              false);
    SceneObject& tail = kit::picture(d, "PlayersChatBubblesTail" + s, &bubble, at, {40, 40}, art::kWhite).gameObject();
    tail.setRotation(45);
    platform::Text& text = kit::label(d, "PlayersChatBubblesText" + s, &bubble, at, {kBubble.x - 30, kBubble.y - 20},
                                      "", kMinReadable + 2, palette::kText);
    platform::Image& emoji = kit::picture(d, "PlayersChatBubblesImage" + s, &bubble, at, {120, 120}, "");
    auto& fit = bubble.add<ChatBubbleFit>();
    fit.text = &text.gameObject();
    fit.image = &emoji.gameObject();
    fit.tail = &tail;
    fit.edgeX = edge;
    fit.fromLeft = left;
    fit.tailX = seatCardX(left) + (left ? -kSeatPictureShift : kSeatPictureShift);
    fit.tailUp = top;
    bubble.setActive(false);
    gui.PlayersChatBubbles.push_back(&bubble);
    gui.PlayersChatBubblesText.push_back(&text.gameObject());
    gui.PlayersChatBubblesImage.push_back(&emoji.gameObject());
}

}  // namespace

void buildSeat(platform::Device& d, int seat, LudoGameController& board, GameGUIController& gui) {
    SceneObject& ui = gui.gameObject();
    const SeatCard card = buildAvatarPanel(d, seat, ui, gui);
    buildDie(d, seat, card, ui, board, gui);
    buildYardParts(d, seat, ui, gui);
}

void buildTurnIndicators(platform::Device& d, GameGUIController& gui) {
    const std::array<std::pair<const char*, SceneObject**>, 4> tris{
        {{"triYel", &gui.triYel}, {"triGreen", &gui.triGreen}, {"triBlue", &gui.triBlue}, {"triRed", &gui.triRed}}};
    for (int i = 0; i < 4; ++i) {
        // Between the seat's card and the board, pointing at its die, as on the offline table.
        const bool top = seatOnTop(i);
        const Vec3 at{seatDieX(seatOnLeft(i)), kSeatCardY[top ? 0 : 1] + (top ? 128.0f : -128.0f), 0};
        SceneObject& t = kit::picture(d, tris[i].first, &gui.gameObject(), at, {64, 64},
                                      top ? art::kArrowUp : art::kArrowDown, palette::kGold)
                             .gameObject();
        t.setActive(false);
        *tris[i].second = &t;
    }
}

void buildTopBar(platform::Device& d, GameGUIController& gui) {
    SceneObject& ui = gui.gameObject();
    gui.myTurnSource = &sound(d, ui, "turn", "myTurnSource");
    gui.oppoTurnSource = &sound(d, ui, "turn", "oppoTurnSource");
    gui.WinSound = &sound(d, ui, "win", "WinSound");
    // The bar of both tables; its pill holds the prizes: the place, a coin and the amount (the match
    // writes the amount).
    const TopBar bar = makeTopBar(d, &ui, "LeaveGame", gui, "LeaveGame", "PrizePill");
    auto prize = [&](const char* name, const char* textName, const char* place, float x) -> platform::Text& {
        SceneObject& o = kit::object(d, name, bar.pill, {x, kTopBarY, 0}, {kTopBarPill.x / 2, kTopBarPill.y});
        kit::label(d, std::string(name) + "Place", &o, {x - 92, kTopBarY, 0}, {80, 50}, place, kMinReadable,
                   palette::kGold);
        kit::picture(d, std::string(name) + "Coin", &o, {x - 30, kTopBarY, 0}, {56, 56}, "icon_coin");
        return kit::label(d, textName, &o, {x + 62, kTopBarY, 0}, {140, 60}, "", 42, palette::kTextLight);
    };
    gui.firstPrizeText = &prize("firstPrizeObject", "firstPrizeText", "1st", 540 - kTopBarPill.x / 4);
    gui.firstPrizeObject = bar.pill->findChild("firstPrizeObject");
    gui.secondPrizeText = &prize("SecondPrizeObject", "secondPrizeText", "2nd", 540 + kTopBarPill.x / 4);
    gui.SecondPrizeObject = bar.pill->findChild("SecondPrizeObject");
    // Between the prizes: a thin divider.
    gui.prizeDivider = &kit::picture(d, "PrizeDivider", bar.pill, {540, kTopBarY, 0}, {4, kTopBarPill.y - 40}, "",
                                     palette::kPanelDarkEdge)
                            .gameObject();

    SceneObject& tip = kit::iconButton(d, "TIPButton", &ui, {kTopBarRightX, kTopBarY, 0}, kTopBarButton, "orange",
                                       "icon_info", gui, "TIPButton")
                           .gameObject();
    tip.setActive(false);
    gui.TIPButtonObject = &tip;
    SceneObject& tipPanel = kit::picture(d, "TIPObject", &ui, {540, 960, 0}, {820, 420}, art::kPanel).gameObject();
    kit::label(d, "TIPText", &tipPanel, {540, 960, 0}, {740, 360}, "You finished! Keep watching or leave to the menu.",
               44, palette::kText);
    tipPanel.setActive(false);
    gui.TIPObject = &tipPanel;

    // Across the middle of the board, where nothing moves while the match waits: why it waits when
    // a turn stands still.
    SceneObject& stall = kit::picture(d, "StallNotice", &ui, {540, 960, 0}, {960, 120}, art::kPanelDark).gameObject();
    gui.stallNoticeText =
        &kit::label(d, "StallNoticeText", &stall, {540, 960, 0}, {900, 96}, "", 40, palette::kTextLight);
    stall.setActive(false);
    gui.stallNotice = &stall;
}

}  // namespace app::match
