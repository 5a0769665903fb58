// Names of the pictures and sound clips that registerCommonArt provides, for scene builders.
#pragma once

#include <string>

namespace app::art {

// Buttons: nine-slice (they stretch), in colours green, blue, red, yellow, orange, purple, grey.
inline constexpr const char* kButtonColours[] = {"green", "blue", "red", "yellow", "orange", "purple", "grey"};
inline std::string button(const std::string& colour) { return "button_" + colour; }               // 192x128
inline std::string circleButton(const std::string& colour) { return "button_circle_" + colour; }  // 144x144

// Panels and plain shapes.
inline constexpr const char* kPanel = "panel";                 // light card, nine-slice
inline constexpr const char* kPanelDark = "panel_dark";        // dark translucent card, nine-slice
inline constexpr const char* kCard = "card";                   // white card with a thin edge, nine-slice
inline constexpr const char* kTitleBar = "title_bar";          // purple ribbon for panel titles, nine-slice
inline constexpr const char* kOverlayDim = "overlay_dim";      // full-screen dimming layer (stretch it)
inline constexpr const char* kBackground = "background";       // full-screen menu background
inline constexpr const char* kWhite = "white";                 // plain white, for tinted rectangles
inline constexpr const char* kCircle = "circle";               // white disc, for tinting
inline constexpr const char* kRoundedWhite = "rounded_white";  // white rounded rectangle, nine-slice
inline constexpr const char* kInputField = "input_field";      // text field frame, nine-slice
inline constexpr const char* kToggleOn = "toggle_on";
inline constexpr const char* kToggleOff = "toggle_off";
inline constexpr const char* kCountdownRing = "countdown_ring";  // white ring: tint it, fill Radial360
inline constexpr const char* kGlow = "glow";                     // soft white halo

// Board pieces.
inline constexpr const char* kPlayerColours[] = {"red", "green", "blue", "yellow"};
inline std::string pawn(const std::string& colour) { return "pawn_" + colour; }  // 128x128, glossy token
inline constexpr const char* kPawnWhite = "pawn_white";                          // the same token, for tinting
inline constexpr const char* kMoveRing = "move_ring";                            // ring drawn around a movable pawn
inline constexpr const char* kPawnBase = "pawn_base";          // white token under a pawn, readable on any square
inline constexpr const char* kBurst = "burst";                 // white rays: tint it for captures and arrivals
inline constexpr const char* kOnlineBoard = "board_online";    // the match turns it to seat its colours
inline constexpr const char* kStar = "star";                   // gold star
inline constexpr const char* kStarOutline = "star_outline";    // white outlined star, for squares
inline constexpr const char* kHomeTriangle = "home_triangle";  // white, base down, tip at the top
inline constexpr const char* kArrowLeft = "arrow_left";
inline constexpr const char* kArrowRight = "arrow_right";
inline constexpr const char* kArrowUp = "arrow_up";
inline constexpr const char* kArrowDown = "arrow_down";
inline constexpr const char* kTrophy = "trophy";
inline constexpr const char* kCrown = "crown";

// Dice: faces 1..6 (0: the neutral face shown before a throw) and a shared rolling sequence of kDiceRollFrames frames,
// 160x160.
inline std::string diceFace(int value) { return "dice_" + std::to_string(value); }
inline constexpr int kDiceRollFrames = 8;
inline std::string diceRoll(int frame) { return "dice_roll_" + std::to_string(frame); }

// Icons: white glyphs with a soft shadow (coin and emoji in colour), 128x128.
inline constexpr const char* kIconNames[] = {
    "icon_back",      "icon_settings", "icon_sound_on", "icon_sound_off", "icon_music_on", "icon_music_off",
    "icon_vibration", "icon_share",    "icon_chat",     "icon_emoji",     "icon_close",    "icon_coin",
    "icon_friends",   "icon_plus",     "icon_home",     "icon_lock",      "icon_play",     "icon_info"};

// Generic avatars: cartoon faces on coloured discs, 192x192.
inline constexpr int kAvatarCount = 8;
inline std::string avatar(int index) { return "avatar_" + std::to_string(index); }

// Sound clips (44100 Hz mono).
inline constexpr const char* kSoundNames[] = {"button",    "dice", "pawn",  "dismissal",  "win",
                                              "safehouse", "turn", "music", "music_match"};

}  // namespace app::art
