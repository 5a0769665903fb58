// ApplyTheme (online board) and Local_themecontroller (offline board): repaint a board scene in the
// selected theme when it starts: its background, its board and the pawns of all four colours.
#pragma once

#include <vector>

#include "platform/picture.h"
#include "platform/script.h"

namespace platform {
class Image;
}

namespace settings {
class ThemeApplier : public platform::Script {
public:
    // Pictures by theme index (0 default, 1, 2); each list holds at least three.
    std::vector<platform::PictureRef> back_ground, ludo_board, red, yellow, green, blue;
    std::vector<platform::Image*> backgroung_change;                                     // only the first is repainted
    std::vector<platform::Image*> board_change;                                          // only the first is repainted
    std::vector<platform::Image*> red_change, yellow_change, green_change, blue_change;  // all repainted

    void start() override;
};
}  // namespace settings

class ApplyTheme : public settings::ThemeApplier {
    LUDO_SCRIPT(ApplyTheme)
public:
    static void describe(platform::ClassBuilder<ApplyTheme>& b);
};

class Local_themecontroller : public settings::ThemeApplier {
    LUDO_SCRIPT(Local_themecontroller)
public:
    static void describe(platform::ClassBuilder<Local_themecontroller>& b);
};
