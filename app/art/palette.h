// The game's colours: the four player colours with their tones, and the interface colours.
#pragma once

#include "platform/math.h"

namespace app::palette {

using platform::Color;

// A player colour in three tones: light (highlights), base, dark (shadows and edges).
struct Tones {
    Color light, base, dark;
};

inline constexpr Tones kRed{Color::rgb(0xff7b72), Color::rgb(0xe53935), Color::rgb(0x9e1b1b)};
inline constexpr Tones kGreen{Color::rgb(0x7ee08a), Color::rgb(0x2eaa4a), Color::rgb(0x17692c)};
inline constexpr Tones kBlue{Color::rgb(0x79b8ff), Color::rgb(0x1e73d8), Color::rgb(0x0f3f8c)};
inline constexpr Tones kYellow{Color::rgb(0xffe680), Color::rgb(0xf7c318), Color::rgb(0xb07f00)};

// In the seat order of the colour names "RED", "GREEN", "BLUE", "YELLOW".
inline constexpr Tones kPlayers[4] = {kRed, kGreen, kBlue, kYellow};

// Interface.
inline constexpr Color kBackgroundTop = Color::rgb(0x3a2a8c);
inline constexpr Color kBackgroundBottom = Color::rgb(0x1a1240);
inline constexpr Color kPanel = Color::rgb(0xfdf8ef);
inline constexpr Color kPanelEdge = Color::rgb(0xd9c9a8);
inline constexpr Color kPanelDark = Color::rgb(0x2b2160);
inline constexpr Color kPanelDarkEdge = Color::rgb(0x4b3da0);
inline constexpr Color kText = Color::rgb(0x2a2340);
inline constexpr Color kTextLight = Color::rgb(0xffffff);
inline constexpr Color kTextMuted = Color::rgb(0x8a84a0);
inline constexpr Color kGold = Color::rgb(0xffc83d);
inline constexpr Color kGoldDark = Color::rgb(0xc78a0a);
inline constexpr Color kGoldLight = Color::rgb(0xfff0a8);
inline constexpr Color kShadow = Color::rgb(0x000000, 0.35f);
inline constexpr Color kOverlay = Color::rgb(0x0a0620, 0.65f);

// Button colours (base tones; the generator derives the gradient and edge).
inline constexpr Color kButtonGreen = Color::rgb(0x3cc45a);
inline constexpr Color kButtonBlue = Color::rgb(0x2f86eb);
inline constexpr Color kButtonRed = Color::rgb(0xe84a4a);
inline constexpr Color kButtonYellow = Color::rgb(0xf9c22e);
inline constexpr Color kButtonOrange = Color::rgb(0xfb8c2a);
inline constexpr Color kButtonPurple = Color::rgb(0x8a5cf0);
inline constexpr Color kButtonGrey = Color::rgb(0x9a9ab0);

}  // namespace app::palette
