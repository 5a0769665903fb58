// The scene "GameScene": the online board under "GameSpecific", four seats with their panels,
// dice, countdowns, pawns, home locks and chat bubbles, and the match's windows.
#include <array>
#include <string>

#include "analytics/static_game_variables_controller.h"
#include "app/art/art_names.h"
#include "app/scenes/board_layout.h"
#include "app/scenes/extras_scene_parts.h"
#include "online/match/chat_window_controller.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_finish_window_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_path_object_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/photon_chat_listener2.h"
#include "online/match/player_avatar_controller.h"
#include "online/match/player_info_controller.h"
#include "online/match/update_player_timer.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app {
namespace {

using platform::Device;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// The board corner of each seat: seat 0 (the local player) at the bottom left, then in travel order.
constexpr int cornerOfSeat(int seat) { return (3 + seat) % 4; }

struct Kit {
    Device& d;
    SceneObject& make(const std::string& name, SceneObject* parent, Vec3 worldPos, Vec2 size) {
        SceneObject& o = d.scenes().create(name, parent);
        o.setPosition(worldPos);
        o.setSize(size);
        return o;
    }
    platform::Image& image(SceneObject& o, const std::string& picture,
                           platform::Color tint = platform::Color::white()) {
        auto& img = o.add<platform::Image>();
        if (!picture.empty()) img.picture = d.pictures().get(picture);
        img.color = tint;
        return img;
    }
    platform::Text& text(SceneObject& o, const std::string& s, float size,
                         platform::Color c = platform::Color::rgb(0xffffff)) {
        auto& t = o.add<platform::Text>();
        t.text = s;
        t.fontSize = size;
        t.color = c;
        return t;
    }
    platform::AudioSource& sound(SceneObject& o, const std::string& clip, const std::string& traceName) {
        auto& a = o.add<platform::AudioSource>();
        a.clip = d.audio().clip(clip);
        a.traceName = traceName;
        return a;
    }
    SceneObject& button(const std::string& name, SceneObject* parent, Vec3 pos, Vec2 size, const std::string& label,
                        platform::Script& target, const std::string& op, const std::string& colour = "green") {
        SceneObject& o = make(name, parent, pos, size);
        image(o, art::button(colour));
        text(o, label, 36);
        o.add<platform::Button>().addListener(target, op);
        return o;
    }
};

// Seat panel corners on screen: beside the board's corners.
Vec3 seatAnchor(int seat) {
    const platform::Rect r = board::boardRect();
    const bool left = seat == 0 || seat == 1;
    const bool top = seat == 1 || seat == 2;
    return {left ? 200.0f : 880.0f, top ? r.y - 170 : r.y + r.h + 170, 0};
}

void buildGameScene(Device& d) {
    Kit k{d};
    const platform::Rect br = board::boardRect();
    const Vec3 centre{br.x + br.w / 2, br.y + br.h / 2, 0};

    // The cross-scene container: kept from the sign-in scene, or made here when the match runs alone.
    SceneObject& container = k.make("StaticGameVariablesContainer", nullptr, {0, 0, 0}, {0, 0});
    auto& sgv = container.add<StaticGameVariablesController>();
    for (int i = 0; i < art::kAvatarCount; ++i) sgv.avatars.push_back(d.pictures().get(art::avatar(i)));
    for (int i = 0; i < 72; ++i) sgv.emoji.push_back(d.pictures().get("emoji_" + std::to_string(i)));

    SceneObject& bg = k.make("Background", nullptr, {540, 960, 0}, {1080, 1920});
    k.image(bg, art::kBackground);

    // --- the board ---
    SceneObject& gs = k.make("GameSpecific", nullptr, centre, {br.w, br.h});
    auto& board = gs.add<LudoGameController>();
    SceneObject& ludoBoard = k.make("ludoBoard", &gs, centre, {br.w, br.h});
    k.image(ludoBoard, art::kOnlineBoard);
    SceneObject& squares = k.make("Squares", &gs, centre, {0, 0});
    std::array<LudoPathObjectController*, board::kTrackLength> track{};
    for (int i = 0; i < board::kTrackLength; ++i) {
        SceneObject& sq = k.make("Square" + std::to_string(i), &squares, board::trackPosition(i), board::kSquareArea);
        k.image(sq, art::kWhite);
        auto& c = sq.add<LudoPathObjectController>();
        c.isProtectedPlace = board::isSafeTrackIndex(i);
        track[i] = &c;
    }
    std::array<std::array<LudoPathObjectController*, 6>, 4> homes{};
    for (int corner = 0; corner < 4; ++corner) {
        for (int j = 0; j < 5; ++j) {
            SceneObject& sq = k.make("Safe House " + std::to_string(corner) + "_" + std::to_string(j), &squares,
                                     board::homeColumnPosition(corner, j), board::kSquareArea);
            k.image(sq, art::kWhite);
            homes[corner][j] = &sq.add<LudoPathObjectController>();
        }
        SceneObject& home =
            k.make("Home" + std::to_string(corner), &squares, board::homePosition(corner), board::kSquareArea);
        k.image(home, art::kWhite);
        homes[corner][5] = &home.add<LudoPathObjectController>();
        homes[corner][5]->isProtectedPlace = true;  // a finished pair stops being a joint
    }

    auto& gui = k.make("GameGui", nullptr, {540, 960, 0}, {0, 0}).add<GameGUIController>();
    board.GameGui = &gui.gameObject();
    gui.ludoBoard = &ludoBoard;
    SceneObject& ui = gui.gameObject();

    SceneObject& pawnsRoot = k.make("Pawns", &gs, centre, {0, 0});
    std::array<std::array<LudoPawnController*, 4>, 4> pawns{};
    gui.PlayersPawns.assign(4, {});
    gui.playersPawnsColors.assign(4, {});
    gui.playersPawnsMultiple.assign(4, {});
    static const char* const kRoman[] = {"I", "II", "III", "IV"};
    // Seat 0's pawns are made last: they update last in a frame (doSix) and draw on top.
    for (int seat = 3; seat >= 0; --seat) {
        const int corner = cornerOfSeat(seat);
        const auto yard = board::yardSpots(corner);
        const auto route = board::route(corner);
        for (int p = 0; p < 4; ++p) {
            SceneObject& o = k.make("Pawn" + std::to_string(seat) + "_" + kRoman[p], &pawnsRoot, yard[p], {56, 56});
            auto& btn = o.add<platform::Button>();
            btn.dimWhenUntouchable = false;
            SceneObject& top = k.make("pawnTop", &o, yard[p], {56, 56});
            auto& topImg = k.image(top, art::kPawnWhite);
            SceneObject& multi = k.make("pawnTopMultiple", &o, yard[p], {64, 64});
            auto& multiImg = k.image(multi, art::kPawnWhite);
            multi.setActive(false);
            SceneObject& ring = k.make("highlight", &o, yard[p], {76, 76});
            k.image(ring, art::kMoveRing);
            ring.setActive(false);
            auto& pawn = o.add<LudoPawnController>();
            pawn.index = p;
            pawn.pawnTop = &top;
            pawn.pawnTopMultiple = &multi;
            pawn.highlight = &ring;
            pawn.killedPawnSound = &k.sound(o, "dismissal", "killedPawnSound");
            pawn.inHomeSound = &k.sound(o, "safehouse", "inHomeSound");
            pawn.sound.push_back(&k.sound(o, "pawn", "pawnStep"));
            for (const auto& e : route) {
                if (e.kind == board::RouteEntry::Track)
                    pawn.path.push_back(track[e.index]);
                else if (e.kind == board::RouteEntry::HomeColumn)
                    pawn.path.push_back(homes[corner][e.index]);
                else
                    pawn.path.push_back(homes[corner][5]);
            }
            btn.addListener(pawn, "MakeMove");
            pawns[seat][p] = &pawn;
            gui.PlayersPawns[seat].push_back(&o);
            gui.playersPawnsColors[seat].push_back(&topImg);
            gui.playersPawnsMultiple[seat].push_back(&multiImg);
        }
    }
    board.Pawns1.assign(pawns[0].begin(), pawns[0].end());
    board.Pawns2.assign(pawns[1].begin(), pawns[1].end());
    board.Pawns3.assign(pawns[2].begin(), pawns[2].end());
    board.Pawns4.assign(pawns[3].begin(), pawns[3].end());

    // --- seats ---
    std::vector<platform::PictureRef> dieFaces;
    for (int v = 1; v <= 6; ++v) dieFaces.push_back(d.pictures().get(art::diceFace(v)));
    std::vector<platform::PictureRef> rollFrames;
    for (int f = 0; f < art::kDiceRollFrames; ++f) rollFrames.push_back(d.pictures().get(art::diceRoll(f)));
    for (int seat = 0; seat < 4; ++seat) {
        const std::string s = std::to_string(seat);
        const Vec3 a = seatAnchor(seat);
        const bool left = seat <= 1;
        const Vec3 avatarAt{a.x + (left ? -60.0f : 60.0f), a.y, 0};
        const Vec3 dieAt{a.x + (left ? 110.0f : -110.0f), a.y, 0};

        SceneObject& panel = k.make("Players" + s, &ui, avatarAt, {180, 220});
        auto& pac = panel.add<PlayerAvatarController>();
        SceneObject& main = k.make("MainObject" + s, &panel, avatarAt, {170, 170});
        k.image(main, art::kCard);
        SceneObject& av = k.make("Avatar" + s, &main, avatarAt, {150, 150});
        pac.Avatar = &k.image(av, art::avatar(seat));
        SceneObject& avBtn = k.make("PlayersAvatarsButton" + s, &main, avatarAt, {150, 150});
        auto& avButton = avBtn.add<platform::Button>();
        SceneObject& nm = k.make("Name" + s, &panel, {avatarAt.x, avatarAt.y + 110, 0}, {220, 44});
        pac.Name = &k.text(nm, "", 30);
        SceneObject& crown = k.make("Crown" + s, &panel, {avatarAt.x, avatarAt.y - 100, 0}, {80, 60});
        k.image(crown, art::kCrown);
        crown.setActive(false);
        pac.Crown = &crown;
        SceneObject& place = k.make("Position" + s, &panel, {avatarAt.x + 60, avatarAt.y - 60, 0}, {64, 64});
        pac.Position = &k.image(place, "");
        place.setActive(false);
        for (int p = 1; p <= 4; ++p) pac.PositionSprites.push_back(d.pictures().get("place_" + std::to_string(p)));
        SceneObject& leftMark = k.make("leftRoomObject" + s, &panel, avatarAt, {150, 150});
        k.image(leftMark, "icon_close");
        leftMark.setActive(false);
        pac.leftRoomObject = &leftMark;
        pac.MainObject = &main;
        pac.PlayerLeftRoomAudio = &k.sound(panel, "dismissal", "PlayerLeftRoomAudio");
        gui.Players.push_back(&panel);
        gui.PlayersAvatarsButton.push_back(&avBtn);
        if (seat == 0)
            avButton.addListener([&d] {
                if (auto* info = d.scenes().findObjectOfType<PlayerInfoController>(true)) info->ShowPlayerInfo(0);
            });

        SceneObject& timerObj = k.make("PlayersTimers" + s, &ui, avatarAt, {190, 190});
        auto& ring = k.image(timerObj, art::kCountdownRing, platform::Color::rgb(0x66ff66));
        ring.fillMethod = platform::FillMethod::Radial360;
        auto& timer = timerObj.add<UpdatePlayerTimer>();
        timer.timer = &ring;
        timer.myTimer = seat == 0;
        timer.GUIController = &ui;
        timer.audioSources.push_back(&k.sound(timerObj, "turn", "timeWarning"));
        timerObj.setActive(false);
        gui.PlayersTimers.push_back(&timerObj);

        SceneObject& dieObj = k.make("PlayersDices" + s, &ui, dieAt, {120, 120});
        gui.diceBackgrounds.push_back(&k.image(dieObj, art::kRoundedWhite));
        auto& die = dieObj.add<GameDiceController>();
        dieObj.add<platform::Button>().addListener(die, "RollDice");
        die.isMyDice = seat == 0;
        die.diceValueSprites = dieFaces;
        die.diceSound = &k.sound(dieObj, "dice", "diceSound");
        SceneObject& face = k.make("diceValueObject" + s, &dieObj, dieAt, {96, 96});
        k.image(face, art::diceFace(1));
        die.diceValueObject = &face;
        SceneObject& anim = k.make("diceAnim" + s, &dieObj, dieAt, {96, 96});
        k.image(anim, art::diceRoll(0));
        auto& animator = anim.add<platform::Animator>();
        animator.addState("RollDiceAnimation", rollFrames, 16, true);
        anim.add<DiceController2>().mainDice = &die;
        anim.setActive(false);
        die.diceAnim = &anim;
        SceneObject& shadow = k.make("notInteractable" + s, &dieObj, dieAt, {120, 120});
        k.image(shadow, art::kRoundedWhite, platform::Color{0.2f, 0.2f, 0.2f, 0.6f});
        die.notInteractable = &shadow;
        SceneObject& arrow = k.make("arrowObject" + s, &dieObj, {dieAt.x, dieAt.y - 100, 0}, {64, 64});
        k.image(arrow, art::kArrowDown);
        arrow.setActive(false);
        die.arrowObject = &arrow;
        gui.PlayersDices.push_back(&dieObj);
        board.dice.push_back(&die);

        const auto yard = board::yardRect(cornerOfSeat(seat));
        SceneObject& lock = k.make("HomeLockObjects" + s, &ui, {yard.x + yard.w / 2, yard.y + yard.h / 2, 0}, {80, 80});
        k.image(lock, "icon_lock");
        lock.setActive(false);
        gui.HomeLockObjects.push_back(&lock);

        SceneObject& bubble = k.make("PlayersChatBubbles" + s, &ui,
                                     {a.x, a.y + (seat == 1 || seat == 2 ? 150.0f : -150.0f), 0}, {300, 90});
        k.image(bubble, art::kRoundedWhite);
        auto& bubbleAnim = bubble.add<platform::Animator>();
        bubbleAnim.addState("MessageBubbleAnimation", {d.pictures().get(art::kRoundedWhite)}, 1, false);
        SceneObject& bt = k.make("PlayersChatBubblesText" + s, &bubble, bubble.position(), {280, 80});
        k.text(bt, "", 28, platform::Color::rgb(0x202020));
        SceneObject& bi = k.make("PlayersChatBubblesImage" + s, &bubble, bubble.position(), {80, 80});
        k.image(bi, "");
        bubble.setActive(false);
        gui.PlayersChatBubbles.push_back(&bubble);
        gui.PlayersChatBubblesText.push_back(&bt);
        gui.PlayersChatBubblesImage.push_back(&bi);
    }

    // --- turn indicators, sounds, prizes ---
    const std::array<std::pair<const char*, SceneObject**>, 4> tris{
        {{"triYel", &gui.triYel}, {"triGreen", &gui.triGreen}, {"triBlue", &gui.triBlue}, {"triRed", &gui.triRed}}};
    for (int i = 0; i < 4; ++i) {
        SceneObject& t =
            k.make(tris[i].first, &ui, {seatAnchor(i).x, seatAnchor(i).y + (i == 1 || i == 2 ? 120.0f : -120.0f), 0},
                   {60, 60});
        k.image(t, art::kArrowUp, platform::Color::rgb(0xffeb3b));
        t.setActive(false);
        *tris[i].second = &t;
    }
    gui.myTurnSource = &k.sound(ui, "turn", "myTurnSource");
    gui.oppoTurnSource = &k.sound(ui, "turn", "oppoTurnSource");
    gui.WinSound = &k.sound(ui, "win", "WinSound");
    SceneObject& firstPrize = k.make("firstPrizeObject", &ui, {380, 180, 0}, {260, 80});
    k.image(firstPrize, art::kPanelDark);
    gui.firstPrizeText = &k.text(k.make("firstPrizeText", &firstPrize, {380, 180, 0}, {240, 60}), "", 34);
    gui.firstPrizeObject = &firstPrize;
    SceneObject& secondPrize = k.make("SecondPrizeObject", &ui, {700, 180, 0}, {260, 80});
    k.image(secondPrize, art::kPanelDark);
    gui.secondPrizeText = &k.text(k.make("secondPrizeText", &secondPrize, {700, 180, 0}, {240, 60}), "", 34);
    gui.SecondPrizeObject = &secondPrize;

    k.button("LeaveGame", &ui, {100, 80, 0}, {160, 90}, "Leave", gui, "LeaveGame", "red");
    SceneObject& tip = k.button("TIPButton", &ui, {980, 80, 0}, {160, 90}, "Tip", gui, "TIPButton", "orange");
    tip.setActive(false);
    gui.TIPButtonObject = &tip;
    SceneObject& tipPanel = k.make("TIPObject", &ui, {540, 960, 0}, {800, 400});
    k.image(tipPanel, art::kPanel);
    k.text(k.make("TIPText", &tipPanel, {540, 960, 0}, {760, 360}), "You finished! Keep watching or leave to the menu.",
           36, platform::Color::rgb(0x202020));
    tipPanel.setActive(false);
    gui.TIPObject = &tipPanel;

    // --- chat window ---
    SceneObject& chatBtn =
        k.button("ChatButton", &ui, {540, 1840, 0}, {200, 90}, "CHAT", gui, "ShowHideChatWindow", "blue");
    gui.chatButtonText = chatBtn.get<platform::Text>();
    SceneObject& chatWin = k.make("chatWindow", &ui, {540, 1300, 0}, {1040, 760});
    k.image(chatWin, art::kPanelDark);
    // The controller sits beside the window, not on it, so that it builds its buttons when the
    // scene starts rather than when the window first opens.
    auto& chat = k.make("ChatWindowController", &ui, {540, 1300, 0}, {0, 0}).add<ChatWindowController>();
    chat.chatWindow = &chatWin;
    chat.ChatButton = &chatBtn;
    chat.gridView = &k.make("gridView", &chatWin, {540, 1250, 0}, {1000, 560});
    chat.horizontalEmojiView = &k.make("horizontalEmojiView", &chatWin, {540, 1600, 0}, {1000, 120});
    chat.myChatBubble = gui.PlayersChatBubbles[0];
    chat.myChatBubbleText = gui.PlayersChatBubblesText[0];
    chat.myChatBubbleImage = gui.PlayersChatBubblesImage[0];
    gui.chatWindow = &chatWin;
    chatWin.setActive(false);

    // --- player information window ---
    SceneObject& infoWin = k.make("PlayerInfoWindow", &ui, {540, 960, 0}, {900, 1000});
    k.image(infoWin, art::kPanel);
    auto& info = infoWin.add<PlayerInfoController>();
    info.window = &infoWin;
    info.avatar = &k.image(k.make("PlayerInfoAvatar", &infoWin, {540, 620, 0}, {200, 200}), art::avatar(0));
    info.playername =
        &k.text(k.make("PlayerInfoName", &infoWin, {540, 760, 0}, {700, 60}), "", 44, platform::Color::rgb(0x202020));
    const std::array<std::pair<const char*, platform::Text**>, 7> values{
        {{"TotalEarningsValue", &info.TotalEarningsValue},
         {"CurrentMoneyValue", &info.CurrentMoneyValue},
         {"GamesWonValue", &info.GamesWonValue},
         {"WinRateValue", &info.WinRateValue},
         {"TwoPlayerWinsValue", &info.TwoPlayerWinsValue},
         {"FourPlayerWinsValue", &info.FourPlayerWinsValue},
         {"GamesPlayedValue", &info.GamesPlayedValue}}};
    for (int i = 0; i < 7; ++i) {
        const float y = 840.0f + 60.0f * i;
        SceneObject& cap = k.make(std::string(values[i].first) + "Caption", &infoWin, {380, y, 0}, {360, 50});
        k.text(cap, std::string(values[i].first).substr(0, std::string(values[i].first).size() - 5), 30,
               platform::Color::rgb(0x404040));
        if (i == 5) info.FourPlayerWinsText = &cap;
        *values[i].second =
            &k.text(k.make(values[i].first, &infoWin, {720, y, 0}, {300, 50}), "", 30, platform::Color::rgb(0x202020));
    }
    info.addFriendButton = &k.button("AddFriendButtonClick", &infoWin, {400, 1360, 0}, {260, 90}, "Add friend", gui,
                                     "AddFriendButtonClick");
    info.editProfileButton = &k.make("editProfileButton", &infoWin, {680, 1360, 0}, {260, 90});
    k.image(*info.editProfileButton, art::button("blue"));
    k.text(*info.editProfileButton, "Edit", 36);
    k.button("CloseWindow", &infoWin, {820, 520, 0}, {90, 90}, "X", info, "CloseWindow", "grey");
    infoWin.setActive(false);

    SceneObject& added = k.make("addedFriendWindow", &ui, {540, 700, 0}, {600, 160});
    k.image(added, art::kPanel);
    k.text(added, "Friend request sent", 36, platform::Color::rgb(0x202020));
    added.setActive(false);
    gui.addedFriendWindow = &added;

    // --- friend-request dialog ---
    SceneObject& inv = k.make("invitiationDialog", &ui, {540, 800, 0}, {0, 0});
    auto& listener = inv.add<PhotonChatListener2>();
    inv.add<platform::Animator>().addState("AddFriendAnimation", {}, 1, false);
    inv.get<platform::Animator>()->addState("InvitationDialogHide", {}, 1, false);
    SceneObject& dlg = k.make("FriendRequestDialog", &inv, {540, 800, 0}, {800, 360});
    k.image(dlg, art::kPanel);
    listener.dialog = &dlg;
    listener.text =
        &k.text(k.make("FriendRequestText", &dlg, {540, 740, 0}, {760, 120}), "", 34, platform::Color::rgb(0x202020));
    listener.acceptButton =
        &k.button("AcceptFriend", &dlg, {400, 880, 0}, {240, 90}, "Accept", listener, "AcceptFriend");
    listener.rejectButton =
        &k.button("RejectFriend", &dlg, {680, 880, 0}, {240, 90}, "Reject", listener, "RejectFriend", "red");
    listener.addedFriendWindow = &added;
    dlg.setActive(false);
    gui.invitiationDialog = &inv;

    // --- finish window ---
    SceneObject& finish = k.make("GameFinishWindow", &ui, {540, 960, 0}, {0, 0});
    auto& fw = finish.add<GameFinishWindowController>();
    SceneObject& win = k.make("FinishWindow", &finish, {540, 960, 0}, {960, 1200});
    k.image(win, art::kPanel);
    fw.Window = &win;
    for (int r = 0; r < 4; ++r) {
        const float y = 620.0f + 150.0f * r;
        const std::string rs = std::to_string(r);
        SceneObject& row = k.make("FinishRow" + rs, &win, {540, y, 0}, {860, 130});
        SceneObject& hl = k.make("FinishRowHighlight" + rs, &row, {540, y, 0}, {860, 130});
        k.image(hl, art::kRoundedWhite, platform::Color::rgb(0xfff59d));
        hl.setActive(false);
        SceneObject& placeNo = k.make("FinishRowPlace" + rs, &row, {180, y, 0}, {90, 90});
        k.image(placeNo, "place_" + std::to_string(r + 1));
        fw.AvatarsMain.push_back(&row);
        fw.Backgrounds.push_back(&hl);
        fw.placeIndicators.push_back(&placeNo);
        fw.AvatarsImage.push_back(
            &k.image(k.make("FinishRowAvatar" + rs, &row, {320, y, 0}, {110, 110}), art::avatar(0)));
        fw.Names.push_back(&k.text(k.make("FinishRowName" + rs, &row, {600, y, 0}, {400, 60}), "", 36,
                                   platform::Color::rgb(0x202020)));
    }
    for (int p = 0; p < 2; ++p) {
        SceneObject& block =
            k.make("PrizeMainObjects" + std::to_string(p), &win, {840, 620.0f + 150.0f * p, 0}, {200, 70});
        fw.PrizeMainObjects.push_back(&block);
        fw.prizeText.push_back(&k.text(block, "", 32, platform::Color::rgb(0x8d6e00)));
    }
    k.button("LeaveGameFromFinishWindow", &win, {540, 1460, 0}, {300, 100}, "Menu", gui, "LeaveGameFromFinishWindow");
    win.setActive(false);
    gui.GameFinishWindow = &finish;
    extras::addOnlineThemeApplier(d);
    extras::addMatchBannerRemoval(d);
}

}  // namespace

void registerGameScene(Device& device) { device.scenes().registerScene("GameScene", buildGameScene); }

}  // namespace app
