// The scene "MenuScene": the online main menu with its game-choice cards and popups, the game
// configuration, the code dialog, the name change, the profile editor, the invitation dialog and the
// waiting room.
#include <string>
#include <utility>

#include "analytics/static_game_variables_controller.h"
#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/celebration.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/game_choice_carousel.h"
#include "app/scenes/help_window.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/panel_kit.h"
#include "app/scenes/scenes.h"
#include "app/scenes/tables_panel.h"
#include "app/scenes/waiting_room_notices.h"
#include "offline/local_manager.h"
#include "offline/rotateme.h"
#include "online/lobby/control_avatars.h"
#include "online/lobby/edit_profile_controller.h"
#include "online/lobby/enter_private_code_dialog_controller.h"
#include "online/lobby/game_configration_controller.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/init_menu_script.h"
#include "online/lobby/invite_reward_text_script.h"
#include "online/lobby/match_maker.h"
#include "online/lobby/photon_chat_listener.h"
#include "online/lobby/play_again_starter.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/set_my_data.h"
#include "online/lobby/update_coins_frame_value.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "sharing/test.h"

namespace app {
namespace {

using platform::Device;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// A full-screen dimmed layer that catches touches, with a light card on it; hidden until opened.
SceneObject& popup(Device& d, const std::string& name, float cardY, Vec2 cardSize, const std::string& title) {
    // The dimmed layer is the popup's root, and the card, ribbon and title hang under it, so one
    // setActive on the returned object shows or hides the whole popup. Children take screen
    // coordinates, not offsets from their parent: the layer sits at 960 while the card is placed
    // at cardY. The root has no parent, so a caller that wants the popup to vanish with another
    // object has to attach it, as the waiting room does.
    platform::Image& dim = kit::picture(d, name, nullptr, {540, 960, 0}, {1080, 1920}, art::kOverlayDim);
    dim.raycastTarget = true;
    SceneObject& root = dim.gameObject();
    // The suffixes "Card" and "Title" are part of the contract: buildConfiguration finds
    // "GameConfigurationScreenCard" and "GameConfigurationScreenTitle" by name, so a change here
    // must be made there too.
    kit::picture(d, name + "Card", &root, {540, cardY, 0}, cardSize, art::kPanel);
    // y grows downwards, so the top edge is the centre less half the height. For the code dialog,
    // cardY 900 and height 760 give top 520; the ribbon is centred at 530, straddling the edge,
    // with the title at 525.
    const float top = cardY - cardSize.y / 2;
    kit::picture(d, name + "Ribbon", &root, {540, top + 10, 0}, {cardSize.x * 0.8f, 130}, art::kTitleBar);
    kit::label(d, name + "Title", &root, {540, top + 5, 0}, {cardSize.x * 0.75f, 80}, title, 56, palette::kTextLight)
        .outlineColor = platform::Color::rgb(0x000000, 0.3f);
    // Hidden only after its parts are made. Callers go on adding children to the hidden root,
    // which is why lookups of such parts must include inactive objects.
    root.setActive(false);
    return root;
}

// Makes an input field whose frame picture and TextField share one object, so the returned field's
// object is also what the touch lands on. The caller keeps the address of the result in its
// controller, which reads the typed text through it.
platform::TextField& textField(Device& d, const std::string& name, SceneObject* parent, Vec3 at, Vec2 size,
                               const std::string& placeholder, int limit) {
    platform::Image& frame = kit::picture(d, name, parent, at, size, art::kInputField);
    frame.raycastTarget = true;
    auto& f = frame.gameObject().add<platform::TextField>();
    f.placeholder = placeholder;
    // The limit counts characters and says nothing about which ones: the code dialog passes 8 and
    // both name fields pass 20, and neither digits nor a minimum length are enforced here.
    f.characterLimit = limit;
    f.fontSize = 52;
    f.color = palette::kText;
    return f;
}

// A round button with a sign on it (the stake's minus and plus).
platform::Button& signButton(Device& d, const std::string& name, SceneObject* parent, Vec3 at,
                             const std::string& colour, const std::string& sign, platform::Script& target,
                             const std::string& op) {
    // Picture, button and sign all sit on one object, so hiding or moving that object takes the
    // sign along and no child label is needed.
    platform::Image& img = kit::picture(d, name, parent, at, {150, 150}, art::circleButton(colour));
    img.raycastTarget = true;
    auto& b = img.gameObject().add<platform::Button>();
    // The operation is bound by its name as a string, so it has to match a name the target script
    // answers to; renaming the operation there means changing the string passed here.
    b.addListener(target, op);
    auto& t = img.gameObject().add<platform::Text>();
    t.text = sign;
    t.fontSize = 96;
    t.bold = true;
    t.color = palette::kTextLight;
    return b;
}

// A round icon button with a caption under it.
platform::Button& captionedIcon(Device& d, const std::string& name, Vec3 at, const std::string& colour,
                                const std::string& icon, const std::string& caption, platform::Script& target,
                                const std::string& op) {
    platform::Button& b = kit::iconButton(d, name, nullptr, at, 150, colour, icon, target, op);
    // The caption is a child of the button, so it disappears with it, and it is named after it:
    // buildMenuScene finds "ShowRewardedAdCaption" and "FacebookLinkButtonCaption" this way to let
    // the menu rewrite them. For the bottom row at 1618 the caption is centred at 1720.
    kit::label(d, name + "Caption", &b.gameObject(), {at.x, at.y + 102, 0}, {280, 50}, caption, 36,
               palette::kTextLight);
    return b;
}

// Builds the waiting room once, hidden, and hands its parts to three scripts: the seats script
// gets nearly everything, the opener gets the local player's picture, name and the back button,
// and the menu gets the canvas and that same back button. sgv must already hold its avatar
// pictures, because the search strip draws on them. All three scripts keep plain pointers, so
// these objects have to live as long as the scripts use them.
void buildWaitingRoom(Device& d, InitMenuScript& menu, ControlAvatars& seats, SetMyData& opener,
                      StaticGameVariablesController& sgv) {
    platform::Image& bg = kit::picture(d, "MatchPlayersCanvas", nullptr, {540, 960, 0}, {1080, 1920}, art::kBackground);
    bg.raycastTarget = true;
    SceneObject& canvas = bg.gameObject();
    platform::Text& title =
        kit::label(d, "WaitingTitle", &canvas, {540, 200, 0}, {900, 90}, "Finding players", 72, palette::kGold);
    title.outlineColor = palette::kGoldDark;
    seats.WaitingTitle = &title;

    // Opponent seats across the top, the local player at the bottom, a search strip between them.
    for (int i = 0; i < 3; ++i) {
        const std::string s = std::to_string(i);
        // The seat centres come out at x 220, 540 and 860; with cards 270 wide that leaves 50
        // units between neighbours.
        const Vec3 at{220.0f + i * 320.0f, 640, 0};
        seats.OppoSeat.push_back(
            &kit::picture(d, "SeatCard" + s, &canvas, at, {270, 330}, art::kPanelDark).gameObject());
        platform::Image& ring = kit::picture(d, "OppoProgressBar" + s, &canvas, {at.x, at.y - 30, 0}, {190, 190},
                                             art::kCountdownRing, palette::kGold);
        // With a radial fill of 0.7 a gap of 108 degrees stays open in the ring, without which any
        // turning of it could not be seen.
        ring.fillMethod = platform::FillMethod::Radial360;
        ring.fillAmount = 0.7f;
        ring.gameObject().add<Rotateme>();
        // An empty object groups the gold circle and the picture, so a single setActive switches
        // both. It lies exactly over the progress ring and starts hidden, leaving the ring as the
        // look of a seat still being filled.
        SceneObject& frame = kit::object(d, "OppoAvatar" + s, &canvas, {at.x, at.y - 30, 0}, {200, 200});
        kit::picture(d, "OppoAvatarFrame" + s, &frame, {at.x, at.y - 30, 0}, {200, 200}, art::kCircle, palette::kGold);
        platform::Image& img =
            kit::picture(d, "OppoAvatarImage" + s, &frame, {at.x, at.y - 30, 0}, {180, 180}, art::avatar(0));
        frame.setActive(false);
        platform::Text& name =
            kit::label(d, "OppoName" + s, &canvas, {at.x, at.y + 110, 0}, {260, 60}, "", 38, palette::kTextLight);
        name.oneLine = true;
        // The name and the Invite button occupy the same spot under the avatar, 110 units below
        // the card's centre, so they are alternatives: at most one of them should be active for a
        // seat. Both start hidden.
        name.gameObject().setActive(false);
        platform::Button& invite = kit::textButton(d, "InviteToJoinButton" + s, &canvas, {at.x, at.y + 110, 0},
                                                   {230, 100}, "purple", "Invite", seats, "ShareCode");
        invite.gameObject().setActive(false);
        // These lists and OppoSeat are parallel: index i in each must mean the same seat. One push
        // per list in every pass keeps them aligned; skipping a push for one seat would shift all
        // later ones.
        seats.OppoProgressBar.push_back(&ring.gameObject());
        seats.OppoAvatar.push_back(&frame);
        seats.OppoAvatarImage.push_back(&img);
        seats.OppoName.push_back(&name.gameObject());
        seats.InviteToJoinButtons.push_back(&invite.gameObject());
    }

    // The strip carries the MatchMaker script itself, with its three picture slots at x 340, 540
    // and 740 as children. Hiding the strip therefore hides the slots with it.
    SceneObject& strip = kit::object(d, "MatchMaker", &canvas, {540, 960, 0}, {900, 220});
    auto& shuffle = strip.add<MatchMaker>();
    for (int i = 0; i < 3; ++i) {
        platform::Image& slot = kit::picture(d, "MatchMakerSlot" + std::to_string(i), &strip,
                                             {340.0f + i * 200.0f, 960, 0}, {170, 170}, art::avatar(i));
        shuffle.slots.push_back(&slot);
    }
    // Twenty entries are filled whatever the number of avatars, by starting over at the end of the
    // list: with 8 avatars, entry 8 would be avatar 0 again. The list must not be empty, since the
    // remainder by zero is undefined; buildMenuScene fills it before this function runs.
    for (int i = 0; i < 20; ++i) shuffle.pictures.push_back(sgv.avatars[i % sgv.avatars.size()]);

    kit::picture(d, "MyCard", &canvas, {540, 1240, 0}, {320, 360}, art::kPanelDark);
    kit::picture(d, "MyAvatarFrame", &canvas, {540, 1210, 0}, {230, 230}, art::kCircle, palette::kGreen.base);
    // Avatar 0 and "You" are only starting values; the opener holds both widgets to put the
    // player's own picture and name in.
    opener.avatarImage = &kit::picture(d, "MyAvatar", &canvas, {540, 1210, 0}, {210, 210}, art::avatar(0));
    opener.nameText = &kit::label(d, "MyName", &canvas, {540, 1370, 0}, {300, 60}, "You", 40, palette::kTextLight);
    opener.nameText->oneLine = true;

    // The code card, then its two shares: as a message (with a subject line) and through the share sheet.
    SceneObject& code = kit::object(d, "RoomIDObject", &canvas, {430, 340, 0}, {580, 120});
    kit::picture(d, "RoomIDCard", &code, {430, 340, 0}, {580, 120}, art::kPanel);
    kit::label(d, "RoomIDCaption", &code, {225, 340, 0}, {150, 60}, "Code", 40, palette::kTextMuted);
    seats.RoomIDText = &kit::label(d, "RoomIDText", &code, {500, 340, 0}, {360, 80}, "Fetching...", 56, palette::kText);
    // The two shares call different operations on the seats script: the chat icon calls
    // "ShareText", the share icon "ShareCode". The Invite buttons in the seats above also call
    // "ShareCode", so a change to that operation affects both places.
    kit::iconButton(d, "ShareCodeText", &code, {800, 340, 0}, 140, "purple", "icon_chat", seats, "ShareText");
    kit::iconButton(d, "ShareCode", &code, {955, 340, 0}, 140, "blue", "icon_share", seats, "ShareCode");
    // The caption, code and both share buttons are all children of this group, so showing it for a
    // private room brings the whole row up at once. "Fetching..." is what it reads until a code is
    // written in.
    code.setActive(false);
    seats.RoomIDObject = &code;

    // The buttons stay above the banner strip at the bottom of the screen (168 units high).
    platform::Button& startPrivate = kit::textButton(d, "StartGamePrivate", &canvas, {540, 1515, 0}, {560, 170},
                                                     "green", "Start", seats, "StartGamePrivate");
    seats.startButtonPrivate = &startPrivate;
    // Who joined a private room waits for its owner, who alone can start it.
    SceneObject& hostNote =
        kit::picture(d, "waitingForHost", &canvas, {540, 1515, 0}, {700, 120}, art::kPanelDark).gameObject();
    kit::label(d, "waitingForHostText", &hostNote, {540, 1515, 0}, {640, 70}, "Waiting for the host to start", 42,
               palette::kTextLight)
        .oneLine = true;
    // The note stands exactly where the Start button does, at 1515, so only one of the two should
    // be visible: Start for the owner, the note for a guest. It starts hidden.
    hostNote.setActive(false);
    seats.waitingForHost = &hostNote;
    // Its centre 1680 and half height 72 put the lower edge at 1752, which is exactly 1920 less
    // the banner's 168. Making the button taller or moving it down would run it into the banner.
    platform::Button& leave = kit::textButton(d, "CancelWaitingForPlayer", &canvas, {540, 1680, 0}, {480, 144}, "red",
                                              "Leave room", seats, "CancelWaitingForPlayer");
    // Hidden to begin with because it overlaps the Cancel button, which covers 1520 to 1680 while
    // this one covers 1608 to 1752. Cancel also overlaps Start, so Cancel is not meant to be up
    // together with the private room's buttons.
    leave.gameObject().setActive(false);
    seats.CancelButton = &leave.gameObject();
    platform::Button& cancel = kit::textButton(d, "cancelMatching", &canvas, {540, 1600, 0}, {480, 160}, "red",
                                               "Cancel", seats, "cancelMatching");
    seats.cancelGameButton = &cancel.gameObject();
    // Runs the same operation as the Cancel button, so both ways out of matching behave alike. Two
    // scripts get this one object, the opener here and the menu at the end, and either may change
    // its visibility.
    platform::Button& back = kit::iconButton(d, "backButtonMatchPlayers", &canvas, {100, 100, 0}, 130, "red",
                                             "icon_back", seats, "cancelMatching");
    opener.backButton = &back.gameObject();

    SceneObject& failed = popup(d, "FailedToJoinRoomWindow", 960, {860, 620}, "Room closed");
    // popup makes its layer without a parent. Attached to the canvas, it goes away together with
    // the waiting room, and the position is then set explicitly to the middle of the screen.
    failed.setParent(&canvas);
    failed.setPosition({540, 960, 0});
    kit::label(d, "FailedText", &failed, {540, 920, 0}, {760, 160}, "The room could not be joined or was closed.", 44,
               palette::kText, false);
    kit::textButton(d, "closeFailedWindow", &failed, {540, 1120, 0}, {400, 150}, "green", "OK", seats,
                    "closeFailedWindow");
    seats.FailedToJoinRoomWindow = &failed;

    // The join sound sits on the canvas and the leave sound on an object of its own, so that each
    // object carries a single AudioSource. Both are under the canvas and so inactive while the
    // room is hidden.
    auto& join = canvas.add<platform::AudioSource>();
    join.clip = d.audio().clip("turn");
    join.traceName = "playerJoin";
    auto& left = kit::object(d, "playerLeftSound", &canvas, {0, 0, 0}, {0, 0}).add<platform::AudioSource>();
    left.clip = d.audio().clip("dismissal");
    left.traceName = "playerLeft";
    seats.playerJoin = &join;
    seats.playerLeft = &left;
    seats.matchPlayersCanvas = &canvas;
    addWaitingRoomNotices(d, canvas, seats);
    canvas.setActive(false);
    menu.MatchPlayersCanvas = &canvas;
    menu.backButtonMatchPlayers = &back.gameObject();
}

// One mode of the configuration: a card with a radio mark, the mode's name and a line saying what it
// changes. The card is the mode's toggle; its "on" look is the tinted face with the filled mark.
platform::Toggle& modeCard(Device& d, SceneObject& screen, const std::string& mode, const std::string& line, float y) {
    constexpr platform::Vec2 kSize{840, 118};
    // The object names are built from the mode's name, for example "ToggleQuick" and
    // "ToggleOnQuick", so two cards must not share a mode name if they are to be told apart by
    // lookup.
    platform::Image& card = kit::picture(d, "Toggle" + mode, &screen, {540, y, 0}, kSize, art::kCard);
    card.raycastTarget = true;
    auto& toggle = card.gameObject().add<platform::Toggle>();
    // Draws a ring from two discs: 62 units in the ring's colour and a 48 unit one over it,
    // leaving a band 7 units wide. It is used twice, muted on the card and green on the chosen
    // look, at the same place so that the mark seems to change colour.
    auto mark = [&](SceneObject& parent, const std::string& name, platform::Color ring) {
        kit::picture(d, name, &parent, {180, y, 0}, {62, 62}, art::kCircle, ring);
        kit::picture(d, name + "Hole", &parent, {180, y, 0}, {48, 48}, art::kCircle);
    };
    mark(card.gameObject(), "ModeMark" + mode, palette::kTextMuted);
    // The chosen look covers the card: a green edge, a light face and a filled mark.
    SceneObject& on = kit::object(d, "ToggleOn" + mode, &card.gameObject(), {540, y, 0}, kSize);
    kit::picture(d, "ToggleOnEdge" + mode, &on, {540, y, 0}, kSize, art::kRoundedWhite, palette::kButtonGreen);
    // The face is 12 units smaller in each direction than the green shape beneath it, 828 by 106
    // against 840 by 118, which leaves an edge of 6 units all round.
    kit::picture(d, "ToggleOnFace" + mode, &on, {540, y, 0}, {kSize.x - 12, kSize.y - 12}, art::kRoundedWhite,
                 platform::Color::rgb(0xeefaf0));
    mark(on, "ModeMarkOn" + mode, palette::kButtonGreen);
    kit::picture(d, "ModeMarkDot" + mode, &on, {180, y, 0}, {30, 30}, art::kCircle, palette::kButtonGreen);
    // The toggle drives this group as its "on" look. It starts hidden, so no mode looks chosen
    // when the card is built.
    toggle.graphic = &on;
    on.setActive(false);
    // Both labels are added after the chosen look, so they are drawn over it and stay readable in
    // either state. Centre 585 and width 690 put their left edge at 240, clear of the mark, whose
    // right edge is at 211.
    kit::label(d, "ModeName" + mode, &card.gameObject(), {585, y - 24, 0}, {690, 56}, mode, 44, palette::kText).align =
        platform::TextAlign::Left;
    platform::Text& what = kit::label(d, "ModeLine" + mode, &card.gameObject(), {585, y + 27, 0}, {690, 46}, line, 34,
                                      palette::kTextMuted, false);
    what.align = platform::TextAlign::Left;
    what.oneLine = true;
    return toggle;
}

// Builds the stake and mode screen and returns it through the two reference parameters, which are
// set only at the very end. Several widgets are shared between the menu and the configuration
// script: the title, the main button's text and the join entry are each held by both, so whichever
// writes last decides what is seen. The rules window must exist already, as the info button is
// bound to it.
void buildConfiguration(Device& d, InitMenuScript& menu, HelpWindow& rules, SceneObject*& configRoot,
                        GameConfigrationController*& configOut) {
    // The card is shorter for a quick game, which has no join-by-code entry at its foot.
    constexpr float kTop = 300, kFull = 1320, kShort = 1150;
    // The centre is 300 + 660 = 960, so the full card runs from 300 to 1620.
    SceneObject& screen = popup(d, "GameConfigurationScreen", kTop + kFull / 2, {940, kFull}, "Two Players");
    auto& config = screen.add<GameConfigrationController>();
    config.TitleText = screen.findChild("GameConfigurationScreenTitle")->get<platform::Text>();
    menu.TitleText = config.TitleText;

    platform::Image& logo = kit::picture(d, "logo", &screen, {540, 450, 0}, {140, 140}, art::pawn("green"));
    menu.logo = &logo.gameObject();
    platform::Text& roomInfo = kit::label(d, "roompopup", &screen, {540, 445, 0}, {820, 110},
                                          "Create a room and share its code with friends", 40, palette::kText, false);
    // The hint lies over the logo's place, so it starts hidden and the two are alternatives at the
    // head of the screen.
    roomInfo.gameObject().setActive(false);
    menu.roompopup = &roomInfo.gameObject();

    // The modes: one choice of three, each saying what it changes; the rules screen tells more.
    kit::label(d, "ModeCaption", &screen, {540, 555, 0}, {500, 56}, "Game mode", 40, palette::kTextMuted);
    kit::iconButton(d, "ModeRules", &screen, {880, 555, 0}, 84, "purple", "icon_info", rules, "Open");
    // The order here fixes each mode's index in config.Toggles, and the two arrays are matched by
    // position: a mode added or moved in one must be added or moved in the other. The names serve
    // both as captions and as parts of object names.
    static const char* const kModeNames[] = {"Classic", "Quick", "Master"};
    static const char* const kModeLines[] = {"All four pawns home to win", "First pawn home wins; capture to open home",
                                             "Capture to open home; pairs block the way"};
    // The cards land at 655, 785 and 915; at 118 units high, a step of 130 leaves 12 between them.
    for (int i = 0; i < 3; ++i)
        config.Toggles.push_back(&modeCard(d, screen, kModeNames[i], kModeLines[i], 655.0f + i * 130.0f));
    // A second loop is needed because each listener copies the list of toggles: in the loop above,
    // the first card's copy would have held only itself.
    for (std::size_t i = 0; i < config.Toggles.size(); ++i) {
        platform::Toggle* self = config.Toggles[i];
        // A copy, so the listeners do not depend on the controller's list. It includes the toggle
        // itself, hence the check against self when the others are turned off.
        auto others = config.Toggles;
        // Only one mode at a time: turning one on turns the others off.
        self->onValueChanged.add([self, others](bool on) {
            // Turning off is left to the second listener; without this return, switching one mode
            // off would also switch off the rest.
            if (!on) return;
            for (platform::Toggle* t : others)
                if (t != self) t->setIsOn(false);
        });
        // A touch on the mode that is on keeps it on: one mode is always chosen.
        self->onValueChanged.add([self, others](bool on) {
            // Choosing Quick while Classic is on turns Classic off from the first listener;
            // Classic's own check then finds Quick on and stops. Touching Classic while it is the
            // chosen one leaves none on, so the loop runs through and Classic is turned on again.
            // This relies on a toggle already reporting its new state when its listeners run.
            if (on) return;
            for (platform::Toggle* t : others)
                if (t->isOn()) return;
            self->setIsOn(true);
        });
    }

    kit::label(d, "StakeCaption", &screen, {540, 1035, 0}, {600, 56}, "Stake", 40, palette::kTextMuted);
    kit::picture(d, "StakeCard", &screen, {540, 1130, 0}, {420, 130}, art::kPanelDark);
    kit::picture(d, "StakeCoin", &screen, {400, 1130, 0}, {80, 80}, "icon_coin");
    config.bidText = &kit::label(d, "bidText", &screen, {570, 1130, 0}, {260, 90}, "500", 60, palette::kGold);
    config.MinusButton = &signButton(d, "DecreaseBid", &screen, {220, 1130, 0}, "red", "-", config, "DecreaseBid");
    config.PlusButton = &signButton(d, "IncreaseBid", &screen, {860, 1130, 0}, "green", "+", config, "IncreaseBid");

    platform::Button& start =
        kit::textButton(d, "startGame", &screen, {540, 1300, 0}, {560, 170}, "green", "Play", config, "startGame");
    // The button's caption is a Text on the button's own object, so it is fetched from there, not
    // from a child. The menu keeps the same Text under another name.
    config.btnTxt = start.gameObject().get<platform::Text>();
    menu.BtnNameChangeText = config.btnTxt;
    // This entry has two listeners: the menu's "closePopup24" here, and the code dialog's
    // "OpenDialog", which buildCodeDialog adds after finding the button by its name
    // "privateRoomJoin".
    platform::Button& join = kit::textButton(d, "privateRoomJoin", &screen, {540, 1480, 0}, {480, 130}, "blue",
                                             "Join by code", menu, "closePopup24");
    // Starts hidden, and both scripts hold the same object, config as privateRoomJoin and menu as
    // startBtn.
    join.gameObject().setActive(false);
    config.privateRoomJoin = &join.gameObject();
    menu.startBtn = &join.gameObject();
    // Ties the card's height to the entry. The short card would end at 300 + 1150 = 1450, below
    // Play's lower edge at 1385 but across the join entry, which covers 1415 to 1545; the full
    // card ends at 1620 and encloses both. Moving either button means checking these heights
    // again.
    auto& fit = screen.add<panels::CardFitsEntry>();
    fit.card = screen.findChild("GameConfigurationScreenCard");
    fit.entry = &join.gameObject();
    fit.top = kTop;
    fit.fullHeight = kFull;
    fit.shortHeight = kShort;
    platform::Button& close = kit::iconButton(d, "backBtn1", &screen, {940, kTop + 60, 0}, 120, "red", "icon_close",
                                              menu, "closeGameConfiguration");
    menu.backBtn1 = &close.gameObject();
    menu.GameConfigurationScreen = &screen;
    configRoot = &screen;
    configOut = &config;
}

// Needs the finished configuration screen: the dialog keeps a pointer to it and hooks itself onto
// the join entry inside it. It therefore has to run after buildConfiguration.
void buildCodeDialog(Device& d, InitMenuScript& menu, SceneObject& configScreen) {
    SceneObject& dialog = popup(d, "EnterRoom", 900, {900, 760}, "Join a room");
    auto& c = dialog.add<EnterPrivateCodeDialogController>();
    c.dialog = &dialog;
    c.GameConfiguration = &configScreen;
    // The limit of 8 matches the wording of the placeholder and of the red line below it; a
    // different code length would have to be changed in all three.
    c.inputField = &textField(d, "inputField", &dialog, {540, 820, 0}, {700, 130}, "8-digit code", 8);
    c.confirmationText = &kit::label(d, "confirmationText", &dialog, {540, 930, 0}, {760, 60}, "The code has 8 digits",
                                     38, palette::kButtonRed)
                              .gameObject();
    c.joinButton =
        &kit::textButton(d, "JoinByRoomID", &dialog, {540, 1090, 0}, {440, 150}, "green", "Join", c, "JoinByRoomID");
    kit::iconButton(d, "CloseEnterRoom", &dialog, {930, 560, 0}, 110, "red", "icon_close", c, "CloseDialog");
    // A layer of its own, not a child of the code dialog, so closing one does not hide the other.
    // Being made later, it comes up over the dialog.
    SceneObject& failed = popup(d, "failedDialog", 960, {820, 560}, "Not found");
    kit::label(d, "failedDialogText", &failed, {540, 940, 0}, {700, 120}, "No open room has this code.", 44,
               palette::kText, false);
    kit::textButton(d, "closeFailedDialog", &failed, {540, 1110, 0}, {360, 140}, "green", "OK", c, "closeFailedDialog");
    c.failedDialog = &failed;
    menu.EnterRoom = &dialog;
    // The join entry of the configuration screen opens this dialog.
    if (auto* entry = configScreen.findChild("privateRoomJoin"))
        entry->get<platform::Button>()->addListener(c, "OpenDialog");
}

// The day's first sign-in: a coin, the reward, and a balance pill the coins fly into and count up.
void buildDailyReward(Device& d, InitMenuScript& menu) {
    // The amount and the balance are left empty here. The menu gets the amount's Text to write in,
    // while the balance goes to the celebration, which takes its figures from the coinsWon
    // callback.
    SceneObject& panel = popup(d, "dailyRewardPanel", 960, {860, 900}, "Daily reward");
    const Vec3 coinAt{540, 740, 0};
    kit::picture(d, "dailyRewardGlow", &panel, coinAt, {300, 300}, art::kCircle, palette::kGoldLight).color.a = 0.35f;
    kit::picture(d, "dailyRewardCoin", &panel, coinAt, {190, 190}, "icon_coin");
    platform::Text& amount =
        kit::label(d, "dailyRewardText", &panel, {540, 920, 0}, {700, 110}, "", 88, palette::kGoldDark);
    amount.bold = true;
    amount.oneLine = true;
    menu.dailyRewardText = &amount;
    kit::label(d, "dailyRewardLine", &panel, {540, 1020, 0}, {740, 60}, "coins for today's first visit", 40,
               palette::kText);
    const Vec3 balanceAt{540, 1120, 0};
    SceneObject& pill =
        kit::picture(d, "dailyRewardBalance", &panel, balanceAt, {300, 84}, art::kPanelDark).gameObject();
    kit::picture(d, "dailyRewardBalanceCoin", &pill, {balanceAt.x - 104, balanceAt.y, 0}, {56, 56}, "icon_coin");
    platform::Text& balance = kit::label(d, "dailyRewardBalanceText", &pill, {balanceAt.x + 26, balanceAt.y, 0},
                                         {210, 60}, "", 40, palette::kTextLight);
    balance.oneLine = true;
    kit::textButton(d, "closeDailyReward", &panel, {540, 1290, 0}, {440, 150}, "green", "Collect", menu,
                    "closeDailyReward");
    Celebration& cheer = makeCelebration(d, "dailyRewardCheer", panel, 8);
    cheer.balance = &balance;
    // Pointers are copied for the callback, which outlives this function. coinAt is a local and so
    // is captured by value, while pill refers to an object of the scene and not to a local.
    Device* dev = &d;
    InitMenuScript* shown = &menu;
    // The figures are read when the celebration asks for them, not when the panel is built: at
    // build time the reward shown and the balance may not be known yet. The target is likewise the
    // pill's position at that moment.
    cheer.coinsWon = [dev, shown, &pill, coinAt]() {
        Celebration::Coins c;
        c.balanceAfter = GameManager::of(*dev).myPlayerData.GetCoins();
        c.won = shown->dailyRewardShown;
        c.from = coinAt;
        c.to = pill.position();
        return c;
    };
    menu.dailyRewardPanel = &panel;
}

// Creates the scene's objects and binds their scripts by pointer, so the order is the contract:
// avatars before the waiting room, the rules window before the configuration, the configuration
// before the code dialog, and all named buttons before the lookups that search for them. Order
// also decides what covers what, since later objects lie over earlier ones; the raising calls near
// the end adjust that for windows made early.
void buildMenuScene(Device& d) {
    kit::background(d);
    kit::audioHolder(d);
    extras::addAdManager(d);

    // The cross-scene container: kept from the start scene, or made here when the menu runs alone.
    SceneObject& container = kit::object(d, "StaticGameVariablesContainer", nullptr, {0, 0, 0}, {0, 0});
    auto& sgv = container.add<StaticGameVariablesController>();
    // Position in the list equals the avatar's number, so avatar 0 has to stay first.
    // buildWaitingRoom reads this very list, which is why it is filled this early.
    for (int i = 0; i < art::kAvatarCount; ++i) sgv.avatars.push_back(d.pictures().get(art::avatar(i)));
    // The pictures are named "emoji_0" to "emoji_71", and the list index is the number in the
    // name.
    for (int i = 0; i < 72; ++i) sgv.emoji.push_back(d.pictures().get("emoji_" + std::to_string(i)));
    // The account and room manager comes from the start scene; a copy made here removes itself then.
    kit::object(d, "PlayFabManager", nullptr, {0, 0, 0}, {0, 0}).add<PlayFabManager>();

    SceneObject& menuObject = kit::object(d, "InitMenuScript", nullptr, {540, 960, 0}, {0, 0});
    auto& menu = menuObject.add<InitMenuScript>();
    // The main menu's widgets hang under this canvas, while the popups are made without a parent.
    // Hiding the canvas therefore leaves an open popup standing.
    SceneObject& menuCanvas = kit::object(d, "menuCanvas", nullptr, {540, 960, 0}, {1080, 1920});
    menu.menuCanvas = &menuCanvas;

    // --- top bar: avatar (opens the profile editor), name (opens the name change), coins ---
    kit::picture(d, "TopBar", &menuCanvas, {540, 130, 0}, {1040, 210}, art::kPanelDark);
    kit::picture(d, "playerAvatarFrame", &menuCanvas, {130, 130, 0}, {176, 176}, art::kCircle, palette::kGold);
    platform::Image& avatar = kit::picture(d, "playerAvatar", &menuCanvas, {130, 130, 0}, {160, 160}, art::avatar(0));
    // Lets the picture take touches; the button that makes use of them is added only further down,
    // once the profile editor it opens exists.
    avatar.raycastTarget = true;
    menu.playerAvatar = &avatar;
    platform::Text& name =
        kit::label(d, "playerName", &menuCanvas, {400, 95, 0}, {340, 64}, "", 44, palette::kTextLight);
    name.align = platform::TextAlign::Left;
    menu.playerName = &name;
    kit::textButton(d, "showChangeDialog", &menuCanvas, {360, 172, 0}, {260, 72}, "purple", "Edit name", menu,
                    "showChangeDialog");
    kit::picture(d, "CoinsPill", &menuCanvas, {790, 130, 0}, {400, 110}, art::kRoundedWhite,
                 platform::Color::rgb(0x140e33));
    kit::picture(d, "CoinsIcon", &menuCanvas, {630, 130, 0}, {90, 90}, "icon_coin");
    platform::Text& coins = kit::label(d, "coinsText", &menuCanvas, {800, 130, 0}, {260, 70}, "0", 54, palette::kGold);
    // The updating script sits on the label it writes to. The menu is given the same Text, so the
    // coin figure has two possible writers.
    coins.gameObject().add<UpdateCoinsFrameValue>().text = &coins;
    menu.coinsText = &coins;

    // --- title ---
    kit::picture(d, "TitleGlow", &menuCanvas, {540, 440, 0}, {600, 600}, art::kGlow, palette::kGoldLight);
    kit::picture(d, "TitleStar", &menuCanvas, {540, 440, 0}, {460, 460}, art::kStar, platform::Color{1, 1, 1, 0.22f})
        .gameObject()
        .add<Rotateme>()
        .decorative = true;
    platform::Text& title =
        kit::label(d, "gameTitle", &menuCanvas, {540, 410, 0}, {900, 200}, "LUDO", 190, palette::kGold);
    title.outlineColor = palette::kGoldDark;
    menu.gameTitle = &title.gameObject();
    kit::label(d, "Subtitle", &menuCanvas, {540, 550, 0}, {900, 70}, "Online", 52, palette::kTextLight);

    // --- the game choices: the swipeable cards ---
    SceneObject& local = kit::object(d, "LocalManagerHolder", &menuCanvas, {0, 0, 0}, {0, 0});
    // Made before the carousel, which takes a reference to it along with the menu.
    auto& localManager = local.add<LocalManager>();
    buildGameChoiceCarousel(d, &menuCanvas, 1150, menu, localManager);

    // Made this early because both the configuration screen and the Rules button need it as their
    // target. It would then lie under the popups built later, which is what the setAsLastSibling
    // call near the end corrects.
    HelpWindow& rules = addRulesWindow(d);

    // --- rewards and account: video, link, tell a friend, settings, switch user ---
    constexpr float kRowY = 1618;
    platform::Button& video =
        captionedIcon(d, "ShowRewardedAd", {130, kRowY, 0}, "yellow", "icon_play", "+250", menu, "ShowRewardedAd");
    // The "+250" given above is only the caption's first text; the menu gets hold of the label
    // here so that it can show another amount.
    menu.videoRewardText = video.gameObject().findChild("ShowRewardedAdCaption")->get<platform::Text>();
    menu.videoRewardNotice =
        &kit::label(d, "videoRewardNotice", &menuCanvas, {540, 1700, 0}, {1000, 56}, "", 38, palette::kGoldLight);
    platform::Button& link =
        captionedIcon(d, "FacebookLinkButton", {335, kRowY, 0}, "blue", "icon_plus", "+ 15000", menu, "LinkToFacebook");
    menu.FacebookLinkButton = &link.gameObject();
    menu.FacebookLinkReward = link.gameObject().findChild("FacebookLinkButtonCaption")->get<platform::Text>();
    menu.FacebookLinkReward->fontSize = 30;  // "Link + 15000": the reward says what it is for
    menu.FacebookLinkReward->oneLine = true;
    // The share script needs no place on screen, so its holder has no parent and no size and is
    // unaffected by hiding the menu canvas.
    SceneObject& shareHolder = kit::object(d, "Test", nullptr, {0, 0, 0}, {0, 0});
    captionedIcon(d, "ShareText", {540, kRowY, 0}, "purple", "icon_share", "Share", shareHolder.add<Test>(),
                  "ShareText");
    // The exit dialog comes first because the theme window and the settings panel are both given a
    // pointer to it. The theme window is made as an argument of the next call and so exists before
    // the panel does.
    SceneObject& exitDialog = extras::addExitDialog(d);
    extras::addMenuSettingsPanel(d, 745, kRowY, &menuCanvas, &extras::addThemeWindow(d, &exitDialog), &exitDialog);
    kit::label(d, "SettingsCaption", &menuCanvas, {745, kRowY + 102, 0}, {280, 50}, "Settings", 36,
               palette::kTextLight);
    captionedIcon(d, "switchUser", {950, kRowY, 0}, "red", "icon_home", "Sign out", menu, "switchUser");
    // The link button goes once the account is linked: the others close up.
    auto& row = kit::object(d, "BottomRow", &menuCanvas, {540, kRowY, 0}, {0, 0}).add<panels::RowSpacer>();
    // The row's outer edges lie half a step beyond the first and last buttons: 130 - 102.5 = 27.5
    // and 950 + 102.5 = 1052.5. The width of 1025 is five steps of 205; changing the positions
    // above means changing these as well.
    row.left = 27.5f;  // five buttons 205 units apart, the first at 130
    row.right = 1052.5f;
    // Listed from left to right as they stand on screen. They are looked up by name, so this has
    // to come after all five buttons are made.
    for (const char* lead : {"ShowRewardedAd", "FacebookLinkButton", "ShareText", "Settings_Open", "switchUser"}) {
        panels::RowSpacer::Item item;
        item.lead = d.scenes().findIncludingInactive(lead);
        // The other captions are children of their buttons and move along with them. The settings
        // caption hangs under the menu canvas instead, so it must be named as a follower or it
        // would stay behind when the row closes up.
        if (std::string(lead) == "Settings_Open")
            item.followers.push_back(d.scenes().findIncludingInactive("SettingsCaption"));
        // A button that is not found is left out, so the row does not keep a place for it.
        if (item.lead) row.items.push_back(item);
    }
    // The shop and the friends list flank the title: the bottom strip belongs to the banner.
    extras::addMenuButtons(d, &menuCanvas, {130, 480, 0}, {950, 480, 0});
    // Looked up after addMenuButtons, and including inactive objects because the tab may be in a
    // window that is still closed.
    menu.coinsTab = d.scenes().findIncludingInactive("TabCoins");  // the shop's coins tab
    kit::label(d, "InviteRewardText", &menuCanvas, {930, 632, 0}, {260, 44}, "", 30, palette::kGold)
        .gameObject()
        .add<InviteRewardTextScript>();

    // The rules of the three modes, under the shop.
    kit::iconButton(d, "RulesButton", &menuCanvas, {130, 700, 0}, 120, "purple", "icon_info", rules, "Open");
    kit::label(d, "RulesCaption", &menuCanvas, {130, 792, 0}, {230, 50}, "Rules", 36, palette::kTextLight);

    // The tables panel covers the menu; the popups open over it.
    addTablesPanel(d, menu);

    // --- popups ---
    SceneObject& choose = popup(d, "beforeGameConfigurepopup", 960, {860, 760}, "Quick Game");
    // Each button is bound to an operation of the same name as its object. The trailing 0 and 1
    // stand for two and four players here, as the captions show, not for a number of players.
    kit::textButton(d, "GamePlayerBtnselect0", &choose, {540, 900, 0}, {600, 170}, "green", "2 Players", menu,
                    "GamePlayerBtnselect0");
    menu.FourPlayerMenuButton = &kit::textButton(d, "GamePlayerBtnselect1", &choose, {540, 1100, 0}, {600, 170}, "blue",
                                                 "4 Players", menu, "GamePlayerBtnselect1")
                                     .gameObject();
    kit::iconButton(d, "closePopup24", &choose, {900, 620, 0}, 110, "red", "icon_close", menu, "closePopup24");
    menu.beforeGameConfigurepopup = &choose;

    // Both are filled in by buildConfiguration through its reference parameters; configScreen must
    // not be dereferenced before that call.
    SceneObject* configScreen = nullptr;
    GameConfigrationController* config = nullptr;
    buildConfiguration(d, menu, rules, configScreen, config);
    buildCodeDialog(d, menu, *configScreen);

    SceneObject& change = popup(d, "changeDialog", 900, {900, 760}, "Your name");
    // The limit of 20 is also used by the profile editor's name field below. Both edit the
    // player's name, so the two limits should stay equal.
    menu.inputNewName = &textField(d, "inputNewName", &change, {540, 830, 0}, {720, 130}, "Name", 20);
    menu.tooShortText = &kit::label(d, "tooShortText", &change, {540, 940, 0}, {760, 60}, "The name is too short", 38,
                                    palette::kButtonRed)
                             .gameObject();
    // Hidden on its own, besides the dialog around it: otherwise the red line would already be
    // there the first time the dialog opens.
    menu.tooShortText->setActive(false);
    kit::textButton(d, "changeUserName", &change, {540, 1090, 0}, {440, 150}, "green", "Save", menu, "changeUserName");
    kit::iconButton(d, "closeChangeDialog", &change, {930, 560, 0}, 110, "red", "icon_close", menu,
                    "closeChangeDialog");
    menu.changeDialog = &change;

    SceneObject& poor = popup(d, "dialog", 960, {880, 760}, "Not enough coins");
    kit::label(d, "dialogText", &poor, {540, 860, 0}, {760, 120}, "Your balance does not cover this stake.", 44,
               palette::kText, false);
    // Left empty for the menu to fill in. The button below runs the same "ShowRewardedAd" as the
    // one in the bottom row, so both lead to the same offer.
    menu.rewardDialogText = &kit::label(d, "rewardDialogText", &poor, {540, 980, 0}, {760, 60}, "", 44, palette::kText);
    kit::textButton(d, "dialogVideo", &poor, {540, 1140, 0}, {520, 150}, "yellow", "Watch a video", menu,
                    "ShowRewardedAd");
    kit::iconButton(d, "closeDialog", &poor, {930, 640, 0}, 110, "red", "icon_close", menu, "closeDialog");
    menu.dialog = &poor;

    buildDailyReward(d, menu);

    SceneObject& signOut = popup(d, "signOutDialog", 960, {900, 1000}, "Sign out?");
    kit::picture(d, "signOutCoin", &signOut, {540, 650, 0}, {130, 130}, "icon_coin");
    // The message is empty here and comes from the menu. Confirming has an operation of its own,
    // "confirmSwitchUser", apart from the "switchUser" that the bottom row's button calls.
    menu.signOutText =
        &kit::label(d, "signOutText", &signOut, {540, 850, 0}, {780, 220}, "", 42, palette::kText, false);
    kit::textButton(d, "linkInsteadOfSignOut", &signOut, {540, 1110, 0}, {620, 150}, "blue", "Link account", menu,
                    "linkInsteadOfSignOut");
    kit::textButton(d, "confirmSwitchUser", &signOut, {540, 1290, 0}, {620, 130}, "red", "Sign out anyway", menu,
                    "confirmSwitchUser");
    kit::iconButton(d, "closeSignOutDialog", &signOut, {930, 510, 0}, 110, "red", "icon_close", menu,
                    "closeSignOutDialog");
    menu.signOutDialog = &signOut;

    SceneObject& rate = popup(d, "rateWindow", 960, {860, 700}, "Enjoying Ludo?");
    kit::label(d, "rateText", &rate, {540, 900, 0}, {740, 120}, "Rate the game in the store.", 44, palette::kText,
               false);
    // The operation behind "Rate" is called "QuitApp" in the menu script; search for that name,
    // not for the caption, when changing what the button does.
    kit::textButton(d, "QuitApp", &rate, {540, 1080, 0}, {440, 150}, "green", "Rate", menu, "QuitApp");
    kit::iconButton(d, "closeRateWindow", &rate, {920, 660, 0}, 110, "red", "icon_close", menu, "closeRateWindow");
    menu.rateWindow = &rate;

    // --- profile editor: the chosen picture large, the name, then every picture to choose from ---
    SceneObject& profile = popup(d, "EditProfile", 880, {960, 1180}, "Profile");
    auto& editor = profile.add<EditProfileController>();
    editor.panel = &profile;
    kit::picture(d, "EditPreviewRing", &profile, {540, 480, 0}, {230, 230}, art::kCircle, palette::kGold);
    editor.preview = &kit::picture(d, "EditPreview", &profile, {540, 480, 0}, {208, 208}, art::avatar(0));
    editor.changeName = &textField(d, "changeName", &profile, {540, 680, 0}, {760, 120}, "Name", 20);
    kit::label(d, "EditPictureCaption", &profile, {540, 772, 0}, {760, 56}, "Choose your picture", 40,
               palette::kTextMuted);
    // Made as an empty area: no picture cells are built here, the editor only gets the space for
    // them.
    editor.gridView = &kit::object(d, "gridView", &profile, {540, 915, 0}, {800, 400});
    // The editor is handed the menu's own name and avatar widgets, so that a saved profile can
    // show in the top bar without rebuilding the scene.
    editor.PlayerNameMain = &name;
    editor.PlayerAvatarMain = &avatar;
    kit::textButton(d, "Save", &profile, {540, 1330, 0}, {440, 150}, "green", "Save", editor, "Save");
    kit::iconButton(d, "CloseEditProfile", &profile, {970, 330, 0}, 110, "red", "icon_close", editor, "Close");
    // Completes the avatar picture from the top bar as a button. It has to wait until here because
    // the listener needs the editor.
    avatar.gameObject().add<platform::Button>().addListener(editor, "OpenEditor");

    // --- waiting room and invitation dialog ---
    SceneObject& seatsObject = kit::object(d, "ControlAvatars", nullptr, {0, 0, 0}, {0, 0});
    // The seats script comes before the opener, which points to it, and both stand on objects
    // outside the waiting room's canvas. Hiding the canvas therefore does not deactivate either of
    // them.
    auto& seats = seatsObject.add<ControlAvatars>();
    SceneObject& openerObject = kit::object(d, "SetMyData", nullptr, {0, 0, 0}, {0, 0});
    auto& opener = openerObject.add<SetMyData>();
    opener.controlAvatars = &seats;
    // The menu keeps the opener's object, not the script on it.
    menu.matchPlayer = &openerObject;
    buildWaitingRoom(d, menu, seats, opener, sgv);

    SceneObject& invite = popup(d, "InvitationDialog", 960, {900, 800}, "Invitation");
    // The listener has its own object outside the dialog, so it stays active while the dialog is
    // hidden, which an invitation arriving at that time depends on.
    auto& chat = kit::object(d, "PhotonChatListener", nullptr, {0, 0, 0}, {0, 0}).add<PhotonChatListener>();
    chat.dialog = &invite;
    chat.text = &kit::label(d, "InvitationText", &invite, {540, 860, 0}, {780, 140}, "", 44, palette::kText, false);
    kit::label(d, "InvitationStakeCaption", &invite, {440, 990, 0}, {200, 60}, "Stake", 40, palette::kTextMuted);
    chat.stakeText = &kit::label(d, "InvitationStake", &invite, {620, 990, 0}, {260, 70}, "", 52, palette::kGoldDark);
    chat.acceptButton = &kit::textButton(d, "acceptInvitation", &invite, {370, 1160, 0}, {320, 150}, "green", "Accept",
                                         chat, "acceptInvitation")
                             .gameObject();
    chat.rejectButton = &kit::textButton(d, "rejectInvitation", &invite, {710, 1160, 0}, {320, 150}, "red", "Reject",
                                         chat, "rejectInvitation")
                             .gameObject();
    // OK covers x 380 to 700 and so overlaps both Accept, which ends at 530, and Reject, which
    // begins at 550. It replaces that pair and is never meant to stand beside it. It runs
    // "rejectInvitation" too, so that operation has to cope with both buttons.
    chat.okButton = &kit::textButton(d, "InvitationOk", &invite, {540, 1160, 0}, {320, 150}, "green", "OK", chat,
                                     "rejectInvitation")
                         .gameObject();
    // The dialog starts out in its question form, with Accept and Reject active and OK hidden.
    chat.okButton->setActive(false);
    // The extras' windows open over everything the menu has.
    extras::raiseWindows(d);
    // The first time a player opens an online game (a card, or a friend's invitation), its "how to
    // play" comes up over the screen it opened (before any match: a match's turn clock would run
    // while the player reads).
    HelpWindow& howToPlay = addHowToPlay(d, true);
    // Adds a second listener to buttons that already have their own action. This must come after
    // the carousel and the invitation dialog are built. A name that is not found is passed over
    // silently, so renaming a card would drop its first-time help with no other sign.
    for (const char* card :
         {"player2", "player4", "playertables", "playercomputer", "playerprivate", "acceptInvitation"})
        if (SceneObject* o = d.scenes().findIncludingInactive(card))
            if (auto* b = o->get<platform::Button>()) b->addListener(howToPlay, "OpenOnce");
    // Raised last of all, over the popups and the windows just raised, because the rules can be
    // opened from the configuration screen and would otherwise come up behind it.
    rules.panel->setAsLastSibling();
    kit::object(d, "PlayAgainStarter", nullptr, {0, 0, 0}, {0, 0}).add<PlayAgainStarter>();
    (void)config;
}

}  // namespace

// The one function of this scene visible outside: the rest stays in the unnamed namespace. It
// passes the builder on as a function without calling it, and "MenuScene" is the name by which the
// scene has to be asked for.
void registerMenuScenes(Device& device) { device.scenes().registerScene("MenuScene", buildMenuScene); }

}  // namespace app
