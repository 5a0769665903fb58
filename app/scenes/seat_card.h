// The two pieces every table shares, in both games: the bar across the top (leave button, a pill
// in the middle, a round button on the right) and a player's seat card (the player's picture in a
// disc of the seat's colour, the name and a line under it, the die on the side nearer the middle of
// the screen, a gold frame lit while the seat is on turn and the turn arrow between card and board).
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/script.h"

namespace platform {
class Device;
class Image;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

// The top bar on the 1080x1920 canvas.
inline constexpr float kTopBarY = 85;
inline constexpr float kTopBarButton = 144;             // the round buttons at its ends
inline constexpr platform::Vec2 kTopBarPill{580, 112};  // the pill in the middle
inline constexpr float kTopBarRightX = 990;             // the round button on the right

struct TopBar {
    platform::SceneObject* back = nullptr;  // the leave button at the left end
    platform::SceneObject* pill = nullptr;  // the middle pill: the caller fills it
};
// The bar: the leave button `backName` runs `backOp` of `target`; the pill is named `pillName`.
TopBar makeTopBar(platform::Device& d, platform::SceneObject* parent, const std::string& backName,
                  platform::Script& target, const std::string& backOp, const std::string& pillName);

// The seat cards, one in each quarter of the screen beside the board: left or right, above or below.
inline constexpr platform::Vec2 kSeatCard{520, 190};
inline constexpr float kSeatCardY[2] = {258, 1662};  // above, below the board
inline constexpr float kSeatPicture = 118;           // the picture inside its disc
inline constexpr float kSeatDisc = 150;              // the disc of the seat's colour (and the countdown ring)
inline constexpr float kSeatDie = 144;               // the die and its plate
inline constexpr float kSeatNameSize = 40, kSeatLineSize = 36;
// From the card's middle to the picture (outward) and to the die (inward).
inline constexpr float kSeatPictureShift = 178, kSeatDieShift = 176;
constexpr float seatCardX(bool left) { return left ? 270 : 810; }
constexpr float seatDieX(bool left) { return seatCardX(left) + (left ? kSeatDieShift : -kSeatDieShift); }

struct SeatCardPlan {
    bool left = true, top = true;  // the card's quarter of the screen
    platform::Color colour;        // the disc's colour (a match tints it again once it knows the seat's colour)
    std::string card;              // object names: the card (every part below is its child but the frame),
    std::string frame;             // its turn frame,
    std::string name, line;        // the name and the line under it
    std::string disc;              // the colour disc behind the picture
    platform::SceneObject* parent = nullptr;
};

struct SeatCard {
    platform::SceneObject* card = nullptr;
    platform::SceneObject* frame = nullptr;  // made hidden; drawn under the card
    platform::Image* disc = nullptr;
    platform::Text* name = nullptr;
    platform::Text* line = nullptr;
    platform::Vec3 pictureAt{}, dieAt{}, arrowAt{};
    platform::Vec3 noteAt{};  // a note about the throw ("No move"): beside the die on the board's side
    bool arrowUp = false;     // the arrow points from the board's side at the die
};
SeatCard makeSeatCard(platform::Device& d, const SeatCardPlan& plan);

}  // namespace app

// Lights a card's turn frame while another object (a seat's countdown ring) is shown.
class SeatTurnFrame : public platform::Script {
    LUDO_SCRIPT(SeatTurnFrame)
public:
    static void describe(platform::ClassBuilder<SeatTurnFrame>&) {}
    platform::SceneObject* frame = nullptr;
    platform::SceneObject* follows = nullptr;
    void update() override;
};
