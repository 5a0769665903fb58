// The scene "GameScene": the online board under "GameSpecific", four seats with their panels,
// dice, countdowns, pawns, home locks and chat bubbles, and the match's windows.
#include <string>

#include "analytics/static_game_variables_controller.h"
#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/game_scene_parts.h"
#include "app/scenes/landing_preview.h"
#include "app/scenes/match_feedback.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/stack_badges.h"
#include "app/scenes/turn_banner.h"
#include "online/match/game_gui_controller.h"
#include "online/match/idle_autoplay.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_path_object_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/replay/match_replay.h"
#include "online/match/replay/replay_controller.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app {
namespace match {

using platform::SceneObject;
using platform::Vec3;

namespace {

LudoPathObjectController& square(platform::Device& d, const std::string& name, SceneObject& parent, Vec3 at) {
    // Squares are invisible markers over the board picture (they hide their picture when the scene starts).
    platform::Image& img = kit::picture(d, name, &parent, at, board::kSquareArea, art::kWhite);
    return img.gameObject().add<LudoPathObjectController>();
}

platform::AudioSource& sound(platform::Device& d, SceneObject& o, const char* clip, const char* traceName) {
    auto& a = o.add<platform::AudioSource>();
    a.clip = d.audio().clip(clip);
    a.traceName = traceName;
    return a;
}

}  // namespace

BoardSquares buildBoard(platform::Device& d, SceneObject& gs, GameGUIController& gui) {
    const platform::Rect br = board::boardRect();
    const Vec3 centre{br.x + br.w / 2, br.y + br.h / 2, 0};
    gui.ludoBoard = &kit::picture(d, "ludoBoard", &gs, centre, {br.w, br.h}, art::kOnlineBoard).gameObject();
    // The stars stay upright however the match turns the board (star squares map onto star squares).
    for (int c = 0; c < board::kCorners; ++c)
        kit::picture(d, "BoardStar" + std::to_string(c), &gs, board::trackPosition(board::starIndex(c)), {58, 58},
                     art::kStarOutline, platform::Color::rgb(0xd8d3ea));
    kit::picture(d, "BoardHubStar", &gs, centre, {86, 86}, art::kStar);
    SceneObject& squares = kit::object(d, "Squares", &gs, centre, {0, 0});
    BoardSquares out;
    for (int i = 0; i < board::kTrackLength; ++i) {
        out.track[i] = &square(d, "Square" + std::to_string(i), squares, board::trackPosition(i));
        out.track[i]->isProtectedPlace = board::isSafeTrackIndex(i);
    }
    for (int corner = 0; corner < 4; ++corner) {
        for (int j = 0; j < board::kHomeColumnLength; ++j)
            out.homes[corner][j] = &square(d, "Safe House " + std::to_string(corner) + "_" + std::to_string(j), squares,
                                           board::homeColumnPosition(corner, j));
        out.homes[corner][5] = &square(d, "Home" + std::to_string(corner), squares, board::homePosition(corner));
        out.homes[corner][5]->isProtectedPlace = true;  // a finished pair stops being a joint
    }
    return out;
}

void buildPawns(platform::Device& d, SceneObject& gs, const BoardSquares& squares, LudoGameController& board,
                GameGUIController& gui) {
    const platform::Rect br = board::boardRect();
    SceneObject& pawnsRoot = kit::object(d, "Pawns", &gs, {br.x + br.w / 2, br.y + br.h / 2, 0}, {0, 0});
    std::array<std::array<LudoPawnController*, 4>, 4> pawns{};
    gui.PlayersPawns.assign(4, {});
    gui.playersPawnsColors.assign(4, {});
    gui.playersPawnsMultiple.assign(4, {});
    static const char* const kRoman[] = {"I", "II", "III", "IV"};
    // Seat 0's pawns are made last: they update last in a frame (doSix) and draw on top.
    for (int seat = 3; seat >= 0; --seat) {
        const int corner = cornerOfSeat(seat);
        const auto yard = board::yardSpots(corner);
        for (int p = 0; p < 4; ++p) {
            const Vec3 at = yard[p];
            // The pawn's own rectangle is its touch area: two cells in the yard (the board's stack
            // layout gives it its slot of the square once it is out).
            SceneObject& o = kit::object(d, "Pawn" + std::to_string(seat) + "_" + kRoman[p], &pawnsRoot, at,
                                         {2 * board::kCell, 2 * board::kCell});
            auto& btn = o.add<platform::Button>();
            btn.dimWhenUntouchable = false;
            SceneObject& ring =
                kit::picture(d, "highlight", &o, at, {kPawn * 1.85f, kPawn * 1.85f}, art::kMoveRing, palette::kGold)
                    .gameObject();
            ring.setActive(false);
            // The white token keeps the pawn readable on a square of its own colour, as on the table.
            kit::picture(d, "pawnBase", &o, {at.x, at.y + 0.05f * kPawn, 0}, {kPawn * 0.94f, kPawn * 0.94f},
                         art::kPawnBase);
            platform::Image& topImg = kit::picture(d, "pawnTop", &o, at, {kPawn, kPawn}, art::kPawnWhite);
            platform::Image& multiImg =
                kit::picture(d, "pawnTopMultiple", &o, at, {kPawn * 1.15f, kPawn * 1.15f}, art::kPawnWhite);
            multiImg.gameObject().setActive(false);
            auto& pawn = o.add<LudoPawnController>();
            pawn.index = p;
            pawn.pawnTop = &topImg.gameObject();
            pawn.pawnTopMultiple = &multiImg.gameObject();
            pawn.highlight = &ring;
            pawn.killedPawnSound = &sound(d, o, "dismissal", "killedPawnSound");
            pawn.inHomeSound = &sound(d, o, "safehouse", "inHomeSound");
            pawn.sound.push_back(&sound(d, o, "pawn", "pawnStep"));
            for (const auto& e : board::route(corner)) {
                if (e.kind == board::RouteEntry::Track)
                    pawn.path.push_back(squares.track[e.index]);
                else if (e.kind == board::RouteEntry::HomeColumn)
                    pawn.path.push_back(squares.homes[corner][e.index]);
                else
                    pawn.path.push_back(squares.homes[corner][5]);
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
    board.stackUnit = kStackUnit;
    board.stackTouch = board::kCell;
    // Drawn over every pawn.
    const StackBadges badges = makeStackBadges(d, "StackBadges", &gs, 40, 1);
    board.stackBadges = badges.badges;
    board.stackBadgeCounts = badges.counts;
}

namespace {

// The notes over the dice (made with the seats) and the bursts of captures and arrivals home.
void buildFeedback(platform::Device& d, SceneObject& gs, LudoGameController& board, GameGUIController& gui) {
    auto& feedback = kit::object(d, "MatchFeedback", nullptr, {0, 0, 0}, {0, 0}).add<MatchFeedback>();
    feedback.gui = &gui;
    feedback.board = &board;
    feedback.captureBurst = &kit::picture(d, "CaptureBurst", &gs, {0, 0, 0}, {120, 120}, art::kBurst);
    feedback.homeBurst = &kit::picture(d, "HomeBurst", &gs, {0, 0, 0}, {140, 140}, art::kBurst, palette::kGold);
    const platform::Rect br = board::boardRect();
    feedback.banner = &makeTurnBanner(d, "TurnBanner", {br.x + br.w / 2, br.y + br.h / 2, 0});
    for (int seat = 0; seat < 4; ++seat)
        if (SceneObject* note = gui.gameObject().findChild("ThrowNote" + std::to_string(seat)))
            feedback.note[seat] = note->get<platform::Text>();
}

// The local player's turns played while it is away, with the note that says so under its seat.
void buildIdleAutoplay(platform::Device& d, GameGUIController& gui) {
    // In the bottom band, beside the chat button and under the local player's card.
    const Vec3 at{205, kChatButtonY, 0};
    SceneObject& note = kit::picture(d, "AutoplayNote", &gui.gameObject(), at, {380, 80}, art::kPanelDark).gameObject();
    platform::Text& words =
        kit::label(d, "AutoplayNoteText", &note, at, {350, 56}, "Autoplay \u00b7 tap to play", 36, palette::kGoldLight);
    words.oneLine = true;
    note.setActive(false);
    auto& autoplay = kit::object(d, "IdleAutoplay", &gui.gameObject(), {0, 0, 0}, {0, 0}).add<IdleAutoplay>();
    autoplay.gui = &gui;
    autoplay.note = &note;
}

void buildGameScene(platform::Device& d) {
    const platform::Rect br = board::boardRect();
    const Vec3 centre{br.x + br.w / 2, br.y + br.h / 2, 0};

    // The cross-scene container: kept from the sign-in scene, or made here when the match runs alone.
    auto& sgv =
        kit::object(d, "StaticGameVariablesContainer", nullptr, {0, 0, 0}, {0, 0}).add<StaticGameVariablesController>();
    for (int i = 0; i < art::kAvatarCount; ++i) sgv.avatars.push_back(d.pictures().get(art::avatar(i)));
    for (int i = 0; i < 72; ++i) sgv.emoji.push_back(d.pictures().get("emoji_" + std::to_string(i)));

    kit::background(d);
    // A kept match played again: its controller is the scene's first script, so that it hands the
    // scene each kept event at the start of a frame, where the match's device heard it.
    ReplayController* replay = nullptr;
    if (MatchReplay::of(d).pending())
        replay = &kit::object(d, "ReplayClock", nullptr, {0, 0, 0}, {0, 0}).add<ReplayController>();

    SceneObject& gs = kit::object(d, "GameSpecific", nullptr, centre, {br.w, br.h});
    auto& board = gs.add<LudoGameController>();
    auto& gui = kit::object(d, "GameGui", nullptr, {540, 960, 0}, {0, 0}).add<GameGUIController>();
    board.GameGui = &gui.gameObject();
    const BoardSquares squares = buildBoard(d, gs, gui);
    buildPawns(d, gs, squares, board, gui);

    for (int seat = 0; seat < 4; ++seat) buildSeat(d, seat, board, gui);
    buildTurnIndicators(d, gui);
    buildTopBar(d, gui);
    buildChatWindow(d, gui);
    buildPlayerInfoWindow(d, gui);
    buildFriendDialog(d, gui);
    buildFinishWindow(d, gui);
    buildFeedback(d, gs, board, gui);
    buildIdleAutoplay(d, gui);
    // While a finger rests on a ringed pawn: the square the throw takes it to.
    LandingPreview& preview = makeLandingPreview(d, "LandingPreview", board::kCell * 1.3f);
    LudoGameController* b = &board;
    preview.landingOf = [b](const platform::Button& held) -> std::optional<Vec3> {
        for (LudoPawnController* p : b->Pawns1) {
            if (!p || p->gameObject().get<platform::Button>() != &held || !held.touchable() || !p->highlight ||
                !p->highlight->activeSelf())
                continue;
            const int steps = p->inJoint() ? b->steps / 2 : b->steps;
            const int entry = p->inYard() ? 0 : p->currentPosition + steps;
            if (entry < 0 || entry >= p->len() || !p->path[entry]->node) return std::nullopt;
            return p->path[entry]->node->position();
        }
        return std::nullopt;
    };
    buildLeaveQuestion(d, gui);
    // The replay's room takes the device's before any script listens.
    if (replay) {
        MatchReplay::of(d).enterScene(d);
        buildReplayControls(d, *replay, gui, board);
    }
    extras::addOnlineThemeApplier(d);
    extras::addMatchBannerRemoval(d);
    extras::addMatchMusic(d);
}

}  // namespace
}  // namespace match

void registerGameScene(platform::Device& device) { device.scenes().registerScene("GameScene", match::buildGameScene); }

}  // namespace app
