// The pieces of the "GameScene" builder: the match screen's layout constants and one builder per
// part (board, pawns, seats, top bar, windows), all on the scene kit of app/scenes/offline_scene_kit.h.
#pragma once

#include <array>

#include "app/scenes/board_layout.h"
#include "platform/math.h"

namespace platform {
class Device;
class SceneObject;
}  // namespace platform
class GameGUIController;
class LudoGameController;
class LudoPathObjectController;
class ReplayController;

namespace app::match {

// Layout of the match screen on the 1080x1920 canvas.
inline constexpr float kMinReadable = 36;           // the smallest text a player must read
inline constexpr float kDieFace = 108;              // the die's face on its plate
inline constexpr platform::Vec2 kBubble{380, 130};  // a chat bubble between its seat's card and the board
// Between the cards and the yards' pawns (ringed pawns reach 512 above, 1408 below).
inline constexpr float kBubbleTopY = 432, kBubbleBottomY = 1488;
inline constexpr platform::Vec2 kChatButton{280, 144};
inline constexpr float kChatButtonY = 1846;
inline constexpr float kPawn = 56;  // a pawn's picture at full size
// The board's layout unit for stacks: the stack spacing of 20 units is one square (72 canvas units).
inline constexpr float kStackUnit = board::kCell / 20;

// The board corner of each seat: seat 0 (the local player) at the bottom left, then in travel order.
constexpr int cornerOfSeat(int seat) { return (3 + seat) % 4; }
constexpr bool seatOnLeft(int seat) { return seat == 0 || seat == 1; }
constexpr bool seatOnTop(int seat) { return seat == 1 || seat == 2; }

// The squares of the board, for the pawns' routes.
struct BoardSquares {
    std::array<LudoPathObjectController*, board::kTrackLength> track{};
    std::array<std::array<LudoPathObjectController*, 6>, 4> homes{};  // home column, then home
};

BoardSquares buildBoard(platform::Device& d, platform::SceneObject& gameSpecific, GameGUIController& gui);
void buildPawns(platform::Device& d, platform::SceneObject& gameSpecific, const BoardSquares& squares,
                LudoGameController& board, GameGUIController& gui);
void buildSeat(platform::Device& d, int seat, LudoGameController& board, GameGUIController& gui);
void buildTurnIndicators(platform::Device& d, GameGUIController& gui);
void buildTopBar(platform::Device& d, GameGUIController& gui);
void buildChatWindow(platform::Device& d, GameGUIController& gui);
void buildPlayerInfoWindow(platform::Device& d, GameGUIController& gui);
void buildFriendDialog(platform::Device& d, GameGUIController& gui);
void buildFinishWindow(platform::Device& d, GameGUIController& gui);
// The question asked before leaving a match; drawn over every other window.
void buildLeaveQuestion(platform::Device& d, GameGUIController& gui);
// A replay's badge, dice line and control bar (pause, progress, speeds), with its controller.
void buildReplayControls(platform::Device& d, ReplayController& replay, GameGUIController& gui,
                         LudoGameController& board);

}  // namespace app::match
