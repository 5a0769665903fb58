// The offline table scene "Ludo_local": the board's squares and routes, the sixteen pawns, the four
// player corners with their die anchors, the die, the sound sources and the end and leave panels.
#include <array>
#include <string>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/board_layout.h"
#include "app/scenes/corner_hint.h"
#include "app/scenes/die_face_roll.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/offline_scenes.h"
#include "offline/back_key_scripts.h"
#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "offline/pawn_scripts.h"
#include "offline/sound_manager_script.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/trigger.h"

namespace app {
namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// Per colour (in the order red, green, blue, yellow): its board corner and its screen corner.
struct ColourLook {
    const char* lower;  // "red"
    const char* title;  // "Red"
    int corner;         // board corner in the direction of travel
    bool top, left;     // where its player corner sits on the screen
    const char* label;  // corner label before the table writes it
};
constexpr std::array<ColourLook, offline::kColours> kLooks{{
    {"red", "Red", 0, true, true, "Player-1"},
    {"green", "Green", 2, false, false, "Player-3"},
    {"blue", "Blue", 1, true, false, "Player-2"},
    {"yellow", "Yellow", 3, false, true, "Player-4"},
}};

// Green is the second player when only two play.
const char* labelFor(int colour) {
    return colour == offline::kGreen && MainMenuScript::howManyPlayers() == 2 ? "Player-2" : kLooks[colour].label;
}

constexpr float kCornerY[2] = {255, 1665};  // bottom, top rows of player corners
constexpr Vec2 kCornerSize{500, 190};
constexpr float kDieSize = 150;
constexpr float kPawnSize = 66;

std::string squareName(int trackIndex) {
    return board::isSafeTrackIndex(trackIndex) ? "Star" : "Square " + std::to_string(trackIndex + 1);
}

struct Squares {
    std::array<SceneObject*, board::kTrackLength> track{};
    std::array<std::array<SceneObject*, board::kHomeColumnLength>, board::kCorners> column{};
    std::array<SceneObject*, board::kCorners> home{};
};

SceneObject& square(platform::Device& d, SceneObject* parent, std::string name, Vec3 at) {
    SceneObject& s = kit::object(d, std::move(name), parent, at, {board::kCell, board::kCell});
    s.setTag("blocks");
    s.add<platform::TriggerArea>().size = board::kSquareArea;
    return s;
}

Squares buildSquares(platform::Device& d) {
    Squares sq;
    SceneObject& parent = kit::object(d, "Squares", nullptr, {0, 0, 0}, {0, 0});
    for (int i = 0; i < board::kTrackLength; ++i)
        sq.track[i] = &square(d, &parent, squareName(i), board::trackPosition(i));
    for (int c = 0; c < offline::kColours; ++c) {
        const ColourLook& look = kLooks[c];
        for (int k = 0; k < board::kHomeColumnLength; ++k)
            sq.column[look.corner][k] =
                &square(d, &parent, std::string(look.title) + " Safe House " + std::to_string(k + 1),
                        board::homeColumnPosition(look.corner, k));
        sq.home[look.corner] = &square(d, &parent, std::string(look.title) + " Home", board::homePosition(look.corner));
    }
    return sq;
}

GameScript::ObjList routeObjects(const Squares& sq, int corner) {
    GameScript::ObjList out;
    for (const board::RouteEntry& e : board::route(corner)) {
        switch (e.kind) {
            case board::RouteEntry::Track:
                out.push_back(sq.track[e.index]);
                break;
            case board::RouteEntry::HomeColumn:
                out.push_back(sq.column[corner][e.index]);
                break;
            case board::RouteEntry::Home:
                out.push_back(sq.home[corner]);
                break;
        }
    }
    return out;
}

// A pawn: its object carries the trigger area and script; the ring, body and touch area are children.
template <class PawnScriptType>
SceneObject& buildPawn(platform::Device& d, SceneObject& parent, GameScript& table, int index, Vec3 at,
                       const char* objectName, const char* borderName, const char* buttonName, const char* op) {
    const int colour = offline::colourOfPawn(index);
    SceneObject& pawn = kit::object(d, objectName, &parent, at, {kPawnSize, kPawnSize});
    pawn.setTag(std::string(offline::kTurnValue[colour]));
    pawn.add<platform::TriggerArea>().size = board::kPawnArea;
    pawn.add<PawnScriptType>();
    platform::Image& ring =
        kit::picture(d, borderName, &pawn, at, {kPawnSize * 1.55f, kPawnSize * 1.55f}, art::kMoveRing, palette::kGold);
    kit::picture(d, std::string(objectName) + "Body", &pawn, at, {kPawnSize, kPawnSize},
                 art::pawn(kLooks[colour].lower));
    SceneObject& touch = kit::object(d, buttonName, &pawn, at, {board::kCell, board::kCell});
    auto& button = touch.add<platform::Button>();
    button.dimWhenUntouchable = false;
    button.interactable = false;
    button.addListener(table, op);
    table.*GameScript::pawnMembers(index).pawn = &pawn;
    table.*GameScript::pawnMembers(index).border = &ring.gameObject();
    table.*GameScript::pawnMembers(index).button = &button;
    return pawn;
}

void buildPawns(platform::Device& d, GameScript& table) {
    SceneObject& parent = kit::object(d, "Pawns", nullptr, {0, 0, 0}, {0, 0});
#define LUDO_BUILD_PAWN(lower, Upper, N, index)                                                            \
    buildPawn<Upper##Player##N##_Script>(                                                                  \
        d, parent, table, index, board::yardSpots(kLooks[offline::colourOfPawn(index)].corner)[index % 4], \
        #lower "Player" #N, #lower "Player" #N "_Border", #Upper "Player" #N "_Button", #lower "Player" #N "_UI");
    LUDO_OFFLINE_PAWNS(LUDO_BUILD_PAWN)
#undef LUDO_BUILD_PAWN
    for (int c = 0; c < offline::kColours; ++c) {
        GameScript::ObjList& mine = table.*GameScript::colourMembers(c).pawns;
        for (int k = 0; k < offline::kPawnsPerColour; ++k)
            mine.push_back(table.pawn(offline::firstPawnOf(static_cast<offline::Colour>(c)) + k));
    }
}

// The labels of a colour, as the table's fields name them.
struct ColourLabels {
    platform::Text* GameScript::*corner;
    platform::Text* GameScript::*second;
    const char* cornerName;
    const char* secondName;
};
constexpr std::array<ColourLabels, offline::kColours> kLabels{{
    {&GameScript::redplayerText, &GameScript::redPlayerfirst, "redplayerText", "redPlayerfirst"},
    {&GameScript::GreenPlayerText, &GameScript::greenPlayersecond, "GreenPlayerText", "greenPlayersecond"},
    {&GameScript::blueplayerText, &GameScript::Blueplayerthird, "blueplayerText", "Blueplayerthird"},
    {&GameScript::yellowPlayerText, &GameScript::yellowplayerfourth, "yellowPlayerText", "yellowplayerfourth"},
}};

// Whether a colour takes part with the chosen count (a count outside 2-4 leaves every colour on the board).
bool inPlay(int colour) {
    switch (MainMenuScript::howManyPlayers()) {
        case 2:
            return colour == offline::kRed || colour == offline::kGreen;
        case 3:
            return colour != offline::kGreen;
        default:
            return true;
    }
}

void buildCorner(platform::Device& d, GameScript& table, int colour) {
    const ColourLook& look = kLooks[colour];
    const palette::Tones& tones = palette::kPlayers[colour];
    const GameScript::ColourMembers& m = GameScript::colourMembers(colour);
    const float cx = look.left ? 270 : 810;
    const float cy = kCornerY[look.top ? 0 : 1];
    const std::string lower = look.lower;
    const std::string title = look.title;
    // The die sits on the side of the corner nearer the middle of the screen, the badge on the outer side.
    const float side = look.left ? 1 : -1;
    const float dieX = cx + side * 140;
    const float badgeX = cx - side * 180;
    const float nameX = cx - side * 36;

    table.*m.frame = &kit::picture(d, "frame" + title, nullptr, {cx, cy, 0}, {kCornerSize.x + 22, kCornerSize.y + 22},
                                   art::kRoundedWhite, palette::kGold)
                          .gameObject();
    // The card and everything on it; a colour out of play keeps its objects but shows no card.
    SceneObject& card =
        kit::picture(d, lower + "Corner", nullptr, {cx, cy, 0}, kCornerSize, art::kPanelDark).gameObject();
    kit::picture(d, lower + "CornerBadge", &card, {badgeX, cy, 0}, {100, 100}, art::kCircle, tones.base);
    kit::picture(d, lower + "CornerPawn", &card, {badgeX, cy - 2, 0}, {80, 80}, art::pawn(lower));
    platform::Text& name = kit::label(d, kLabels[colour].cornerName, &card, {nameX, cy - 22, 0}, {196, 60},
                                      labelFor(colour), 38, palette::kTextLight);
    name.outlineColor = tones.dark;
    table.*kLabels[colour].corner = &name;
    platform::Text& hint =
        kit::label(d, lower + "CornerHint", &card, {nameX, cy + 30, 0}, {196, 40}, "", 26, palette::kGoldLight, false);
    hint.gameObject().add<CornerHint>().colour = colour;
    kit::picture(d, lower + "DieSlot", &card, {dieX, cy, 0}, {kDieSize + 12, kDieSize + 12}, kit::kDieSlotPicture,
                 Color{tones.light.r, tones.light.g, tones.light.b, 0.8f});
    card.setActive(inPlay(colour));
    table.*m.diceAnchor = &kit::object(d, lower + "DiceRollPos", nullptr, {dieX, cy, 0}, {kDieSize, kDieSize});
    // The blinking indicator points at the die from the board's side.
    const float arrowY = look.top ? cy + 128 : cy - 128;
    table.*m.indicator = &kit::picture(d, "tri" + title, nullptr, {dieX, arrowY, 0}, {64, 64},
                                       look.top ? art::kArrowUp : art::kArrowDown, palette::kGold)
                              .gameObject();
}

void buildYardLabels(platform::Device& d, GameScript& table) {
    for (int c = 0; c < offline::kColours; ++c) {
        const ColourLook& look = kLooks[c];
        const platform::Rect y = board::yardRect(look.corner);
        platform::Text& second = kit::label(d, kLabels[c].secondName, nullptr, {y.x + y.w / 2, y.y + y.h / 2, 0},
                                            {220, 50}, labelFor(c), 30, palette::kPlayers[c].dark);
        table.*kLabels[c].second = &second;
        second.gameObject().setActive(inPlay(c));
    }
}

void buildDie(platform::Device& d, GameScript& table) {
    const Vec3 at = table.redDiceRollPos->position();
    SceneObject& die = kit::object(d, "diceRoll", nullptr, at, {kDieSize, kDieSize});
    table.diceRoll = &die;
    platform::Image& idle = kit::picture(d, "DiceRollButton", &die, at, {kDieSize, kDieSize}, art::diceFace(6));
    idle.raycastTarget = true;
    auto& button = idle.gameObject().add<platform::Button>();
    button.addListener(table, "DiceRoll");
    table.DiceRollButton = &button;
    SceneObject* GameScript::*faces[6] = {&GameScript::dice1_Roll_Animation, &GameScript::dice2_Roll_Animation,
                                          &GameScript::dice3_Roll_Animation, &GameScript::dice4_Roll_Animation,
                                          &GameScript::dice5_Roll_Animation, &GameScript::dice6_Roll_Animation};
    for (int n = 1; n <= 6; ++n) {
        platform::Image& face = kit::picture(d, "dice" + std::to_string(n) + "_Roll_Animation", &die, at,
                                             {kDieSize, kDieSize}, art::diceFace(n));
        face.gameObject().add<DieFaceRoll>().face = n;
        table.*faces[n - 1] = &face.gameObject();
    }
}

SceneObject& resultPanel(platform::Device& d, int colour) {
    const ColourLook& look = kLooks[colour];
    const platform::Rect y = board::yardRect(look.corner);
    const Vec3 c{y.x + y.w / 2, y.y + y.h / 2, 0};
    // The card is slightly translucent: an opaque backing keeps the yard underneath from showing through.
    platform::Image& panel = kit::picture(d, std::string(look.lower) + "Screen", nullptr, c, {y.w - 48, y.h - 48},
                                          art::kRoundedWhite, palette::kPanelDark);
    SceneObject& p = panel.gameObject();
    kit::picture(d, std::string(look.lower) + "ScreenCard", &p, c, {y.w - 24, y.h - 24}, art::kPanelDark);
    kit::picture(d, std::string(look.lower) + "ScreenTrophy", &p, {c.x, c.y - 60, 0}, {170, 170}, art::kTrophy);
    kit::label(d, std::string(look.lower) + "ScreenText", &p, {c.x, c.y + 90, 0}, {380, 60}, "All home!", 48,
               palette::kGold);
    kit::label(d, std::string(look.lower) + "ScreenName", &p, {c.x, c.y + 145, 0}, {380, 44}, labelFor(colour), 32,
               palette::kTextLight, false);
    return p;
}

// A dimmed overlay with a card: the panels shown over the whole table.
SceneObject& overlayCard(platform::Device& d, std::string name, const std::string& heading, const std::string& line,
                         const char* picture) {
    const Vec3 mid{platform::kCanvasWidth / 2, platform::kCanvasHeight / 2, 0};
    platform::Image& dim =
        kit::picture(d, name, nullptr, mid, {platform::kCanvasWidth, platform::kCanvasHeight}, art::kOverlayDim);
    dim.raycastTarget = true;  // the table below takes no touches while a panel is up
    SceneObject& o = dim.gameObject();
    kit::picture(d, name + "Card", &o, mid, {860, 700}, art::kPanel);
    kit::picture(d, name + "Picture", &o, {mid.x, mid.y - 200, 0}, {200, 200}, picture);
    kit::label(d, name + "Heading", &o, {mid.x, mid.y - 40, 0}, {760, 90}, heading, 68, palette::kText);
    kit::label(d, name + "Line", &o, {mid.x, mid.y + 50, 0}, {760, 60}, line, 36, palette::kTextMuted, false);
    return o;
}

void buildPanels(platform::Device& d, GameScript& table) {
    for (int c = 0; c < offline::kColours; ++c) table.*GameScript::colourMembers(c).screen = &resultPanel(d, c);

    const Vec3 mid{platform::kCanvasWidth / 2, platform::kCanvasHeight / 2, 0};
    SceneObject& over =
        overlayCard(d, "gameCompletedScreen", "Game Over", "Every player but one is home.", art::kCrown);
    kit::textButton(d, "yesGameCompleted", &over, {mid.x - 200, mid.y + 210, 0}, {340, 130}, "green", "Play Again",
                    table, "yesGameCompleted");
    kit::textButton(d, "noGameCompleted", &over, {mid.x + 200, mid.y + 210, 0}, {340, 130}, "blue", "Menu", table,
                    "noGameCompleted");
    extras::addShareButtons(d, &over, mid.y + 440, false);
    over.setActive(false);
    table.gameCompletedScreen = &over;

    SceneObject& confirm =
        overlayCard(d, "confirmScreen", "Leave the game?", "This game will not be kept.", "icon_home");
    kit::picture(d, "confirmScreenPictureDisc", &confirm, {mid.x, mid.y - 200, 0}, {200, 200}, art::kCircle,
                 palette::kButtonPurple)
        .gameObject()
        .setSiblingIndex(1);
    kit::textButton(d, "yesMethod", &confirm, {mid.x - 200, mid.y + 210, 0}, {340, 130}, "red", "Leave", table,
                    "yesMethod");
    kit::textButton(d, "noMethod", &confirm, {mid.x + 200, mid.y + 210, 0}, {340, 130}, "green", "Stay", table,
                    "noMethod");
    confirm.setActive(false);
    table.confirmScreen = &confirm;
}

void sceneSource(platform::Device& d, const char* name, const char* clip) {
    auto& s = kit::object(d, name, nullptr, {0, 0, 0}, {0, 0}).add<platform::AudioSource>();
    s.clip = d.audio().clip(clip);
}

void buildLudoLocal(platform::Device& d) {
    kit::background(d);
    kit::audioHolder(d);

    SceneObject& controller = kit::object(d, "GameScript", nullptr, {0, 0, 0}, {0, 0});
    GameScript& table = controller.add<GameScript>();
    auto& bank = controller.add<SoundManagerScript>();
    bank.buttonAudioClip = d.audio().clip("button");
    bank.dismissalAudioClip = d.audio().clip("dismissal");
    bank.diceAudioClip = d.audio().clip("dice");
    bank.winAudioClip = d.audio().clip("win");
    bank.safeHouseAudioClip = d.audio().clip("safehouse");
    bank.playerAudioClip = d.audio().clip("pawn");
    sceneSource(d, "Diceaudio", "dice");
    sceneSource(d, "pawnaudio", "pawn");

    kit::label(d, "Title", nullptr, {540, 80, 0}, {600, 100}, "LUDO", 84, palette::kGold).outlineColor =
        palette::kGoldDark;
    kit::iconButton(d, "ExitMethod", nullptr, {90, 80, 0}, 110, "red", "icon_back", table, "ExitMethod");

    for (int c : {offline::kRed, offline::kBlue, offline::kGreen, offline::kYellow}) buildCorner(d, table, c);

    const platform::Rect b = board::boardRect();
    kit::picture(d, "Board", nullptr, {b.x + b.w / 2, b.y + b.h / 2, 0}, {b.w, b.h}, kit::kBoardPicture);
    buildYardLabels(d, table);

    const Squares sq = buildSquares(d);
    for (int c = 0; c < offline::kColours; ++c)
        table.*GameScript::colourMembers(c).route = routeObjects(sq, kLooks[c].corner);

    buildPawns(d, table);
    buildDie(d, table);
    buildPanels(d, table);

    kit::object(d, "GameBack", nullptr, {0, 0, 0}, {0, 0}).add<GameBack>().sc = table.confirmScreen;
    extras::addOfflineThemeApplier(d);
}

}  // namespace

void registerLudoLocalScene(platform::Device& device) { device.scenes().registerScene("Ludo_local", buildLudoLocal); }

}  // namespace app
