// The offline table scene "Ludo_local": the board's squares and routes, the sixteen pawns, the four
// player corners with their die anchors, the die, the sound sources and the end and leave panels.
#include <array>
#include <string>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/board_layout.h"
#include "app/scenes/celebration.h"
#include "app/scenes/corner_hint.h"
#include "app/scenes/die_face_roll.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/landing_preview.h"
#include "app/scenes/leave_question.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/offline_scenes.h"
#include "app/scenes/result_window.h"
#include "app/scenes/seat_card.h"
#include "app/scenes/stack_badges.h"
#include "app/scenes/table_feedback.h"
#include "app/scenes/throw_note.h"
#include "app/scenes/turn_banner.h"
#include "offline/back_key_scripts.h"
#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "offline/offline_seats.h"
#include "offline/pawn_scripts.h"
#include "offline/pawn_stack_layout.h"
#include "offline/sound_manager_script.h"
#include "offline/table_autoplay.h"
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

// Layout of the table on the 1080x1920 canvas.
constexpr float kDieSize = kSeatDie;
constexpr float kPawnSize = 64;     // canvas units at full size
constexpr float kStatusY = 1842;    // the status line in the band under the bottom corners
constexpr float kMinReadable = 36;  // the smallest text a player must read

// The pawns live in the table's scene units: kSceneUnit canvas units each. The moves' speed of
// 125 units a second then crosses a square (72 canvas units, 30 scene units) in about 0.24 s, and
// the stacking shift of 15 units is about half a pawn.
constexpr float kSceneUnit = 2.4f;
constexpr float kStackShift = 15;
constexpr float inUnits(float canvas) { return canvas / kSceneUnit; }

std::string squareName(int trackIndex) {
    return board::isSafeTrackIndex(trackIndex) ? "Star" : "Square " + std::to_string(trackIndex + 1);
}

struct Squares {
    std::array<SceneObject*, board::kTrackLength> track{};
    std::array<std::array<SceneObject*, board::kHomeColumnLength>, board::kCorners> column{};
    std::array<SceneObject*, board::kCorners> home{};
};

SceneObject& square(platform::Device& d, SceneObject* parent, std::string name, Vec3 at) {
    SceneObject& s = kit::object(d, std::move(name), parent, at, {inUnits(board::kCell), inUnits(board::kCell)});
    s.setTag("blocks");
    s.add<platform::TriggerArea>().size = {inUnits(board::kSquareArea.x), inUnits(board::kSquareArea.y)};
    return s;
}

Squares buildSquares(platform::Device& d) {
    Squares sq;
    // In the pawns' space (see kSceneUnit): a pawn that ends its move on a square then stands exactly on it.
    SceneObject& parent = kit::object(d, "Squares", nullptr, {0, 0, 0}, {0, 0});
    parent.setLocalScale({kSceneUnit, kSceneUnit, 1});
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
    const float size = inUnits(kPawnSize);
    SceneObject& pawn = kit::object(d, objectName, &parent, at, {size, size});
    pawn.setTag(std::string(offline::kTurnValue[colour]));
    pawn.add<platform::TriggerArea>().size = {inUnits(board::kPawnArea.x), inUnits(board::kPawnArea.y)};
    pawn.add<PawnScriptType>();
    platform::Image& ring =
        kit::picture(d, borderName, &pawn, at, {size * 1.6f, size * 1.6f}, art::kMoveRing, palette::kGold);
    // The look slides on its own when a capture sends the pawn home (TableFeedback).
    SceneObject& look = kit::object(d, std::string(objectName) + "Look", &pawn, at, {size, size});
    kit::picture(d, std::string(objectName) + "Base", &look, {at.x, at.y + 0.05f * kPawnSize, 0},
                 {size * 0.94f, size * 0.94f}, art::kPawnBase);
    kit::picture(d, std::string(objectName) + "Body", &look, at, {size, size}, art::pawn(kLooks[colour].lower));
    SceneObject& touch = kit::object(d, buttonName, &pawn, at, {inUnits(board::kCell), inUnits(board::kCell)});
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
    parent.setLocalScale({kSceneUnit, kSceneUnit, 1});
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
    auto& layout = kit::object(d, "PawnStackLayout", nullptr, {0, 0, 0}, {0, 0}).add<PawnStackLayout>();
    layout.shift = kStackShift;
    layout.yardTouch = inUnits(2 * board::kCell);
    // Drawn after every pawn, in the pawns' own space.
    const StackBadges badges = makeStackBadges(d, "StackBadges", nullptr, inUnits(40), kSceneUnit);
    layout.badges = badges.badges;
    layout.badgeTexts = badges.counts;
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

// The name players see for a colour: the one they gave it in the offline menu, or the seats in
// play numbered round the board from red ("Computer-2" for a computer seat), so a three-player
// table has no "Player-4". The table's own labels keep the texts it writes into them.
std::string seatName(int colour) {
    platform::Device& d = platform::Device::current();
    if (std::string own = offline::customSeatName(d, colour); !own.empty()) return own;
    static constexpr int kRound[] = {offline::kRed, offline::kBlue, offline::kGreen, offline::kYellow};
    int n = 0;
    for (int c : kRound) {
        if (inPlay(c)) ++n;
        if (c == colour) return (offline::seatIsBot(d, colour) ? "Computer-" : "Player-") + std::to_string(n);
    }
    return {};
}

// The table's own label: present and written as the rules say, drawn clear; the seat name shows.
platform::Text& ruleLabel(platform::Device& d, const char* name, SceneObject* parent, Vec3 at, const char* text) {
    platform::Text& t = kit::label(d, name, parent, at, {10, 10}, text, kMinReadable, Color{1, 1, 1, 0});
    return t;
}

struct CornerParts {
    platform::Image* slot = nullptr;
    Vec3 note{};
};

CornerParts buildCorner(platform::Device& d, GameScript& table, int colour) {
    const ColourLook& look = kLooks[colour];
    const palette::Tones& tones = palette::kPlayers[colour];
    const GameScript::ColourMembers& m = GameScript::colourMembers(colour);
    const std::string lower = look.lower;
    const std::string title = look.title;
    SeatCardPlan plan;
    plan.left = look.left, plan.top = look.top;
    plan.colour = tones.base;
    plan.card = lower + "Corner", plan.frame = "frame" + title;
    plan.name = lower + "CornerName", plan.line = lower + "CornerHint", plan.disc = lower + "CornerBadge";
    const SeatCard seat = makeSeatCard(d, plan);
    // The frame is the table's turn cue: it lights the corner of the colour on turn.
    table.*m.frame = seat.frame;
    SceneObject& card = *seat.card;
    // Offline seats have no pictures of their own: the colour's pawn on a white token.
    kit::picture(d, lower + "CornerToken", &card, seat.pictureAt, {kSeatPicture, kSeatPicture}, art::kCircle);
    kit::picture(d, lower + "CornerPawn", &card, {seat.pictureAt.x, seat.pictureAt.y - 2, 0}, {92, 92},
                 art::pawn(lower));
    table.*kLabels[colour].corner =
        &ruleLabel(d, kLabels[colour].cornerName, &card, seat.name->gameObject().position(), labelFor(colour));
    seat.name->text = seatName(colour);
    seat.name->outlineColor = tones.dark;
    seat.line->gameObject().add<CornerHint>().colour = colour;
    CornerParts parts;
    // The slot under the die shows the colour's last throw while the die is elsewhere.
    parts.slot = &kit::picture(d, lower + "DieSlot", &card, seat.dieAt, {kDieSize - 6, kDieSize - 6}, art::diceFace(0),
                               Color{1, 1, 1, 0.4f});
    parts.note = seat.noteAt;
    card.setActive(inPlay(colour));
    table.*m.diceAnchor = &kit::object(d, lower + "DiceRollPos", nullptr, seat.dieAt, {kDieSize, kDieSize});
    // The blinking indicator points at the die from the board's side.
    table.*m.indicator = &kit::picture(d, "tri" + title, nullptr, seat.arrowAt, {64, 64},
                                       seat.arrowUp ? art::kArrowUp : art::kArrowDown, palette::kGold)
                              .gameObject();
    return parts;
}

void buildYardLabels(platform::Device& d, GameScript& table) {
    for (int c = 0; c < offline::kColours; ++c) {
        const ColourLook& look = kLooks[c];
        const platform::Rect y = board::yardRect(look.corner);
        const Vec3 mid{y.x + y.w / 2, y.y + y.h / 2, 0};
        table.*kLabels[c].second = &ruleLabel(d, kLabels[c].secondName, nullptr, mid, labelFor(c));
        (table.*kLabels[c].second)->gameObject().setActive(inPlay(c));
        platform::Text& yardName = kit::label(d, std::string(look.lower) + "YardName", nullptr, mid, {240, 50},
                                              seatName(c), kMinReadable, palette::kPlayers[c].dark);
        yardName.oneLine = true;
        yardName.gameObject().setActive(inPlay(c));
    }
}

void buildDie(platform::Device& d, GameScript& table) {
    const Vec3 at = table.redDiceRollPos->position();
    SceneObject& die = kit::object(d, "diceRoll", nullptr, at, {kDieSize, kDieSize});
    table.diceRoll = &die;
    // Before a throw the die shows its neutral face.
    platform::Image& idle = kit::picture(d, "DiceRollButton", &die, at, {kDieSize, kDieSize}, art::diceFace(0));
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

// A colour's result panel over its yard: its place, trophy and name. The place is written by
// TableFeedback in the order the panels appear.
SceneObject& resultPanel(platform::Device& d, int colour, platform::Text*& place) {
    const ColourLook& look = kLooks[colour];
    const platform::Rect y = board::yardRect(look.corner);
    const Vec3 c{y.x + y.w / 2, y.y + y.h / 2, 0};
    const std::string lower = look.lower;
    // The card is slightly translucent: an opaque backing keeps the yard underneath from showing through.
    platform::Image& panel =
        kit::picture(d, lower + "Screen", nullptr, c, {y.w - 48, y.h - 48}, art::kRoundedWhite, palette::kPanelDark);
    SceneObject& p = panel.gameObject();
    kit::picture(d, lower + "ScreenCard", &p, c, {y.w - 24, y.h - 24}, art::kPanelDark);
    kit::picture(d, lower + "ScreenTrophy", &p, {c.x, c.y - 95, 0}, {150, 150}, art::kTrophy);
    place = &kit::label(d, lower + "ScreenPlace", &p, {c.x, c.y + 35, 0}, {380, 90}, "", 80, palette::kGold);
    place->outlineColor = palette::kGoldDark;
    kit::label(d, lower + "ScreenName", &p, {c.x, c.y + 108, 0}, {380, 50}, seatName(colour), 40,
               palette::kPlayers[colour].light)
        .oneLine = true;
    kit::label(d, lower + "ScreenText", &p, {c.x, c.y + 158, 0}, {380, 44}, "All home!", kMinReadable,
               palette::kTextLight, false);
    return p;
}

void buildGameOver(platform::Device& d, GameScript& table, TableFeedback& feedback) {
    // The results window of both tables: the trophy, one row a place for the colours in play, then
    // the game's buttons and the share buttons.
    int rows = 0;
    for (int c = 0; c < offline::kColours; ++c) rows += inPlay(c) ? 1 : 0;
    const Vec3 at{platform::kCanvasWidth / 2, platform::kCanvasHeight / 2, 0};
    const Vec2 card{940, kResultFirstRowY + kResultRowPitch * static_cast<float>(rows - 1) + 430};
    const float top = at.y - card.y / 2, bottom = at.y + card.y / 2;
    SceneObject& over = windowFrame(d, "gameCompletedScreen", nullptr, at, card, "Game over");
    kit::picture(d, "gameCompletedScreenPicture", &over, {at.x, top + kResultTrophyY, 0}, {200, 200}, art::kTrophy);
    for (int r = 0; r < offline::kColours; ++r) {
        const std::string rs = std::to_string(r);
        const ResultRow row =
            makeResultRow(d,
                          {"RankRow" + rs, "RankRowHighlight" + rs, "RankPlace" + rs, "RankLeft" + rs, "RankPawn" + rs,
                           "RankName" + rs},
                          over, top + kResultFirstRowY + kResultRowPitch * r, r + 1, art::pawn("red"), 96);
        row.row->setActive(false);
        row.highlight->setActive(r == 0);  // the winner's row
        feedback.ranking[r] = {row.row, row.picture, row.name};
    }
    kit::textButton(d, "yesGameCompleted", &over, {330, bottom - 250, 0}, {400, 144}, "green", "Play Again", table,
                    "yesGameCompleted");
    kit::textButton(d, "noGameCompleted", &over, {750, bottom - 250, 0}, {400, 144}, "blue", "Menu", table,
                    "noGameCompleted");
    extras::addShareButtons(d, &over, bottom - 95, false);
    makeCelebration(d, "GameOverCelebration", over, 0);  // the table plays for no coins
    over.setActive(false);
    table.gameCompletedScreen = &over;
}

void buildConfirm(platform::Device& d, GameScript& table) {
    table.confirmScreen =
        kit::leaveQuestion(d, "confirmScreen", nullptr, "Leave the game?", "This game will not be kept.",
                           {"yesMethod", &table, "yesMethod"}, {"noMethod", &table, "noMethod"})
            .panel;
}

// An empty corner of a two- or three-player table: a card that shows the last throw, or whose turn it is.
void buildInfoCard(platform::Device& d, TableFeedback& feedback, int corner, bool lastThrow) {
    const ColourLook& look = kLooks[corner];
    const float cx = look.left ? 270 : 810;
    const float cy = kSeatCardY[look.top ? 0 : 1];
    const std::string name = lastThrow ? "LastThrowCard" : "TurnCard";
    SceneObject& card = kit::picture(d, name, nullptr, {cx, cy, 0}, kSeatCard, art::kPanelDark).gameObject();
    kit::label(d, name + "Title", &card, {cx + 70, cy - 40, 0}, {300, 50}, lastThrow ? "Last throw" : "On turn",
               kMinReadable, palette::kTextMuted, false);
    platform::Text& who =
        kit::label(d, name + "Name", &card, {cx + 70, cy + 22, 0}, {300, 60}, "", 44, palette::kTextLight);
    if (lastThrow) {
        feedback.lastThrowFace =
            &kit::picture(d, name + "Face", &card, {cx - 150, cy, 0}, {130, 130}, art::diceFace(0));
        feedback.lastThrowName = &who;
    } else {
        kit::picture(d, name + "Disc", &card, {cx - 150, cy, 0}, {120, 120}, art::kCircle, palette::kPanelDarkEdge);
        feedback.turnPawn = &kit::picture(d, name + "Pawn", &card, {cx - 150, cy - 2, 0}, {96, 96}, art::pawn("red"));
        feedback.turnName = &who;
    }
}

void buildFeedback(platform::Device& d, GameScript& table, TableFeedback& feedback,
                   const std::array<CornerParts, offline::kColours>& corners) {
    for (int c = 0; c < offline::kColours; ++c) {
        feedback.names[c] = seatName(c);
        feedback.slot[c] = corners[c].slot;
    }
    for (int p = 0; p < offline::kPawns; ++p)
        feedback.looks[p] = table.pawn(p)->findChild(table.pawn(p)->name() + "Look");
    platform::Text& status =
        kit::label(d, "StatusLine", nullptr, {540, kStatusY, 0}, {1000, 70}, "", 44, palette::kTextLight);
    status.outlineColor = palette::kPanelDark;
    feedback.status = &status;
    // Empty corners (two and three players) show the last throw, then whose turn it is.
    bool lastThrowShown = false;
    for (int c : {offline::kBlue, offline::kYellow, offline::kGreen}) {
        if (inPlay(c)) continue;
        buildInfoCard(d, feedback, c, !lastThrowShown);
        lastThrowShown = true;
    }
    // "No move" and "+1" pop up beside the corner's die, drawn over the cards.
    for (int c = 0; c < offline::kColours; ++c)
        feedback.note[c] = &makeThrowNote(d, std::string(kLooks[c].lower) + "ThrowNote", nullptr, corners[c].note, 52);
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

    const TopBar bar = makeTopBar(d, nullptr, "ExitMethod", table, "ExitMethod", "TitlePill");
    kit::label(d, "Title", bar.pill, {540, kTopBarY, 0}, {kTopBarPill.x - 40, 96}, "LUDO", 72, palette::kGold)
        .outlineColor = palette::kGoldDark;

    std::array<CornerParts, offline::kColours> corners{};
    for (int c : {offline::kRed, offline::kBlue, offline::kGreen, offline::kYellow})
        corners[c] = buildCorner(d, table, c);

    const platform::Rect b = board::boardRect();
    kit::picture(d, "Board", nullptr, {b.x + b.w / 2, b.y + b.h / 2, 0}, {b.w, b.h}, kit::kBoardPicture);
    buildYardLabels(d, table);

    const Squares sq = buildSquares(d);
    for (int c = 0; c < offline::kColours; ++c)
        table.*GameScript::colourMembers(c).route = routeObjects(sq, kLooks[c].corner);

    auto& feedback = kit::object(d, "TableFeedback", nullptr, {0, 0, 0}, {0, 0}).add<TableFeedback>();
    // The bursts are drawn over the board, under the pawns.
    feedback.captureBurst = &kit::picture(d, "CaptureBurst", nullptr, {0, 0, 0}, {130, 130}, art::kBurst);
    feedback.homeBurst = &kit::picture(d, "HomeBurst", nullptr, {0, 0, 0}, {150, 150}, art::kBurst, palette::kGold);
    buildPawns(d, table);
    buildDie(d, table);
    for (int c = 0; c < offline::kColours; ++c)
        table.*GameScript::colourMembers(c).screen = &resultPanel(d, c, feedback.place[c]);
    // The notes, the status line and the info cards lie under the panels over the table.
    buildFeedback(d, table, feedback, corners);
    buildGameOver(d, table, feedback);
    buildConfirm(d, table);

    kit::object(d, "GameBack", nullptr, {0, 0, 0}, {0, 0}).add<GameBack>().sc = table.confirmScreen;
    kit::object(d, "TableAutoplay", nullptr, {0, 0, 0}, {0, 0}).add<TableAutoplay>();
    feedback.banner = &makeTurnBanner(d, "TurnBanner", {b.x + b.w / 2, b.y + b.h / 2, 0});
    // While a finger rests on a ringed pawn: the square the throw takes it to.
    LandingPreview& preview = makeLandingPreview(d, "LandingPreview", board::kCell * 1.3f);
    GameScript* g = &table;
    preview.landingOf = [g](const platform::Button& held) -> std::optional<Vec3> {
        for (int p = 0; p < offline::kPawns; ++p) {
            if (g->button(p) != &held || !g->border(p) || !g->border(p)->activeSelf() || !held.touchable()) continue;
            const auto& route = g->route(offline::colourOfPawn(p));
            const int steps = g->steps(p), n = g->selectDiceNumAnimation;
            const int entry = steps == 0 ? 0 : steps - 1 + n;
            if (entry < 0 || entry >= static_cast<int>(route.size()) || !route[entry]) return std::nullopt;
            return route[entry]->position();
        }
        return std::nullopt;
    };
    auto& turnSound = kit::object(d, "TurnSound", nullptr, {0, 0, 0}, {0, 0}).add<platform::AudioSource>();
    turnSound.clip = d.audio().clip("turn");
    turnSound.traceName = "turnSound";
    feedback.turnSound = &turnSound;
    extras::addOfflineThemeApplier(d);
}

}  // namespace

void registerLudoLocalScene(platform::Device& device) { device.scenes().registerScene("Ludo_local", buildLudoLocal); }

}  // namespace app
