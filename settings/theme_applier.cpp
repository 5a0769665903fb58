// The theme appliers: the selected theme's pictures on the board scene's images.
#include "settings/theme_applier.h"

#include "platform/device.h"
#include "platform/widgets.h"
#include "settings/change_theme.h"

namespace settings {

namespace {
// Copies the selected theme's pictures onto the board's images at scene start. ThemeApplier::start
// reads the theme index once and passes it with each pair of picture and image lists to paint,
// which takes the picture at that index. ApplyTheme and Local_themecontroller share start and one
// describing template, so a change to either reaches both.
void paint(const std::vector<platform::Image*>& images, const std::vector<platform::PictureRef>& pictures, int t,
           bool firstOnly) {
    // A list too short for the theme leaves its images untouched: with two pictures, t = 2 stops
    // here and t = 1 goes on.
    if (t >= static_cast<int>(pictures.size())) return;
    for (platform::Image* img : images) {
        if (img) img->picture = pictures[t];
        // Ends after the first slot even if it is null; later images are not tried instead.
        if (firstOnly) return;
    }
}
}  // namespace

void ThemeApplier::start() {
    const int t = selectedTheme(device());
    paint(backgroung_change, back_ground, t, true);
    paint(board_change, ludo_board, t, true);
    paint(red_change, red, t, false);
    paint(yellow_change, yellow, t, false);
    paint(green_change, green, t, false);
    paint(blue_change, blue, t, false);
}

template <class T>
void describeThemeApplier(platform::ClassBuilder<T>& b) {
    using Pics = std::vector<platform::PictureRef> T::*;
    using Images = std::vector<platform::Image*> T::*;
    // The lists are inherited, so &T::red points to a member of ThemeApplier; the casts turn it
    // into a pointer to a member of T.
    b.field("back_ground", static_cast<Pics>(&T::back_ground))
        .field("ludo_board", static_cast<Pics>(&T::ludo_board))
        .field("red", static_cast<Pics>(&T::red))
        .field("yellow", static_cast<Pics>(&T::yellow))
        .field("green", static_cast<Pics>(&T::green))
        .field("blue", static_cast<Pics>(&T::blue))
        .field("backgroung_change", static_cast<Images>(&T::backgroung_change))
        .field("board_change", static_cast<Images>(&T::board_change))
        .field("red_change", static_cast<Images>(&T::red_change))
        .field("yellow_change", static_cast<Images>(&T::yellow_change))
        .field("green_change", static_cast<Images>(&T::green_change))
        .field("blue_change", static_cast<Images>(&T::blue_change));
}

}  // namespace settings

void ApplyTheme::describe(platform::ClassBuilder<ApplyTheme>& b) { settings::describeThemeApplier(b); }
void Local_themecontroller::describe(platform::ClassBuilder<Local_themecontroller>& b) {
    settings::describeThemeApplier(b);
}

LUDO_REGISTER_SCRIPT(ApplyTheme)
LUDO_REGISTER_SCRIPT(Local_themecontroller)
