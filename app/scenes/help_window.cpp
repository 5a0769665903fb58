// The help panels: the first-time "how to play" of each game and the rules screen of the modes.
#include "app/scenes/help_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/panel_kit.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace {
// Builds the help panels from rows of text and runs their opening and closing. linesWindow lays
// out a hidden panel and attaches it to a HelpWindow script, and the two builders below it add the
// texts, the preference key and the start behaviour. OpenOnce shows a panel only if the device's
// switch is on and the stored preference is still 0, while Open skips both checks. Close stores
// the preference, which is what stops the next OpenOnce.
struct HelpStatics {
    bool firstTimeHelp = false;
};
}  // namespace

// The flag belongs to the current device, so a device must be current when this is called. It
// returns a reference, which lets setFirstTimeHelp assign through it.
bool& HelpWindow::firstTimeHelp() { return platform::Device::current().global<HelpStatics>().firstTimeHelp; }

// Buttons name their operation as text, so "Close" here must stay equal to the string linesWindow
// passes to them.
void HelpWindow::describe(platform::ClassBuilder<HelpWindow>& b) {
    b.staticField("firstTimeHelp", &HelpWindow::firstTimeHelp)
        .field("seenKey", &HelpWindow::seenKey)
        .field("openAtStart", &HelpWindow::openAtStart)
        .op("Open", &HelpWindow::Open)
        .op("OpenOnce", &HelpWindow::OpenOnce)
        .op("Close", &HelpWindow::Close);
}

void HelpWindow::start() {
    if (openAtStart) OpenOnce();
}

void HelpWindow::Open() {
    if (!panel) return;
    panel->setAsLastSibling();  // over every window the scene has open
    panel->setActive(true);
}

void HelpWindow::OpenOnce() {
    // A key that was never stored reads as 0 and lets the panel open; after Close it reads 1 and
    // this returns. An empty key also returns, so a panel without one opens only through Open.
    if (!firstTimeHelp() || seenKey.empty() || device().prefs().getInt(seenKey, 0) != 0) return;
    Open();
}

void HelpWindow::Close() {
    // Stored whichever way the panel was opened, so closing one that came up through Open also
    // counts as seen.
    if (!seenKey.empty()) device().prefs().setInt(seenKey, 1);
    if (panel) panel->setActive(false);
}

namespace app {
namespace {

using platform::SceneObject;

struct Line {
    const char* icon;
    const char* colour;  // of the round badge under the icon
    const char* text;
    int textLines = 2;  // how many lines the text takes at the window's width
};

// Two lines give 46 * 2 + 40 = 132, raised to 150 so that the 116-unit badge fits; three lines
// give 178 and four give 224. A textLines set too low makes the text box shorter than its text.
float rowHeight(const Line& l) { return std::max(150.0f, 46.0f * static_cast<float>(l.textLines) + 40); }

// A window of lines, each beside a round icon, with the buttons that close it at the bottom.
HelpWindow& linesWindow(platform::Device& d, const std::string& name, const std::string& title,
                        const std::vector<Line>& lines, bool skippable) {
    // The script sits on its own holder, not on the panel, so hiding the panel leaves the script's
    // object active.
    SceneObject& holder = kit::object(d, name + "Help", nullptr, {0, 0, 0}, {0, 0});
    auto& help = holder.add<HelpWindow>();
    // 400 is the share of the window that is not rows. Five two-line rows make 400 + 5 * 150 =
    // 1150.
    float height = 400;
    for (const Line& l : lines) height += rowHeight(l);
    panels::Window w = panels::window(d, name, title, height, help, "Close");
    help.panel = w.root;
    float top = w.contentTop + 30;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string n = std::to_string(i);
        // Items are placed by their centre: a first row of 150 is centred 75 below top, and top
        // then moves down by the full 150 for the next row.
        const float h = rowHeight(lines[i]), y = top + h / 2;
        top += h;
        kit::picture(d, name + "Badge" + n, w.card, {160, y, 0}, {116, 116}, art::circleButton(lines[i].colour));
        kit::picture(d, name + "Icon" + n, w.card, {160, y - 4, 0}, {66, 66}, lines[i].icon);
        // Centred at 595 and 690 wide, the text runs from 250 to 940, clear of the badge, which
        // ends at 218.
        platform::Text& t = kit::label(d, name + "Line" + n, w.card, {595, y, 0}, {690, h - 10}, lines[i].text, 38,
                                       palette::kText, false);
        t.align = platform::TextAlign::Left;
    }
    const float buttonY = w.contentBottom - 100;
    // Both buttons run Close, so skipping marks the panel as seen just as "Got it" does.
    if (skippable) {
        kit::textButton(d, name + "Skip", w.card, {330, buttonY, 0}, {330, 150}, "grey", "Skip", help, "Close");
        kit::textButton(d, name + "GotIt", w.card, {750, buttonY, 0}, {400, 150}, "green", "Got it", help, "Close");
    } else {
        kit::textButton(d, name + "GotIt", w.card, {540, buttonY, 0}, {440, 150}, "green", "Got it", help, "Close");
    }
    w.root->setActive(false);
    return help;
}

}  // namespace

HelpWindow& addHowToPlay(platform::Device& d, bool online) {
    if (online) {
        HelpWindow& help = linesWindow(
            d, "HowToPlayOnline", "How to play",
            {
                {"icon_play", "yellow",
                 "When your die lights up, touch it to throw. Wait too long and the turn passes."},
                {"icon_info", "blue", "Touch a ringed pawn to move it. A 6 brings a pawn out and throws again."},
                {"icon_back", "red", "Land on a rival's pawn to send it back to its yard. Stars are safe."},
                {"icon_home", "green", "Classic, Quick and Master change how to win: see Rules on the menu."},
                {"icon_coin", "orange", "Every player puts in the stake; the winners take the prizes."},
            },
            true);
        help.seenKey = "HowToPlaySeenOnline";
        return help;
    }
    HelpWindow& help = linesWindow(
        d, "HowToPlayOffline", "How to play",
        {
            {"icon_play", "yellow", "Pass the phone round. Touch the die to throw; a 6 brings a pawn out of the yard."},
            {"icon_info", "blue", "Touch a ringed pawn to move it. A 6 or a capture throws again."},
            {"icon_back", "red", "Land on a rival's pawn to send it back to its yard. Stars are safe."},
            {"icon_home", "green", "Bring all four pawns home first to win; the exact throw takes a pawn in."},
            {"icon_settings", "purple", "Touch \"Person\" beside a colour to let the computer play it."},
        },
        true);
    help.seenKey = "HowToPlaySeenOffline";
    // Only this panel opens from start(); the online one keeps the default false and waits for a
    // call to OpenOnce.
    help.openAtStart = true;
    return help;
}

HelpWindow& addRulesWindow(platform::Device& d) {
    // seenKey stays empty here, so Close stores nothing and the rules can be opened any number of
    // times.
    return linesWindow(
        d, "RulesWindow", "Rules",
        {
            {"icon_check", "green",
             "Classic: bring all four pawns home to win. Two of your pawns on one square are "
             "safe.",
             3},
            {"icon_play", "blue", "Quick: the first pawn home wins, but your home opens only after a capture.", 2},
            {"icon_lock", "purple",
             "Master: all four home; home opens after a capture. Two pawns on a square pair "
             "up, move on even throws and block the way.",
             4},
            {"icon_info", "orange", "In every mode a 6 or a capture throws again; a third 6 in a row ends the turn.",
             3},
        },
        false);
}

void setFirstTimeHelp(platform::Device& d, bool on) {
    // firstTimeHelp() looks up the current device, not d, so d has to be made current before the
    // assignment.
    platform::DeviceScope scope(d);
    HelpWindow::firstTimeHelp() = on;
}

}  // namespace app

LUDO_REGISTER_SCRIPT(HelpWindow)
