// The tables panel: four tables of rising stakes in a grid, the high-stakes table under them, and a
// bar with the last table and a quick game at it.
#include "app/scenes/tables_panel.h"

#include <string>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/panel_kit.h"
#include "online/lobby/init_menu_script.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "shop/pack_purchase.h"

namespace app {

using platform::Color;
using platform::SceneObject;
using platform::Vec3;

namespace {

// One stake on offer. The fee goes to the menu and is doubled for the prize, while stakeText is
// written by hand, so the two must be changed together (10000 and "10k").
struct Table {
    int number;
    int fee;
    const char* stakeText;
    Color tint;
};

// A table's card: its number, its stake and what the winner of a two-player game takes, and a Play
// button that sits at it.
void tableCard(platform::Device& d, SceneObject& panel, InitMenuScript& menu, const Table& t, Vec3 at,
               platform::Vec2 size, const std::string& name) {
    SceneObject& card = kit::picture(d, name + "Card", &panel, at, size, art::kRoundedWhite, t.tint).gameObject();
    // Children are placed in the panel's coordinates, not relative to the card, and y grows
    // downwards. The first card, centred at y 520 and 420 high, has its top at 310, so its title
    // sits at 370 and its button at 650.
    const float top = at.y - size.y / 2;
    kit::label(d, name + "Title", &card, {at.x, top + 60, 0}, {size.x - 40, 64}, "Table " + std::to_string(t.number),
               54, palette::kTextLight)
        .outlineColor = Color::rgb(0x000000, 0.25f);
    kit::picture(d, name + "Coin", &card, {at.x - 90, top + 150, 0}, {84, 84}, "icon_coin");
    kit::label(d, name + "Stake", &card, {at.x + 40, top + 150, 0}, {200, 76}, t.stakeText, 64, palette::kGoldLight);
    // The prize is worked out from the fee, so it follows a changed stake: 500 gives 1000. The
    // doubling is done in int, which limits a fee to about 1.07 billion.
    kit::label(d, name + "Prize", &card, {at.x, top + 225, 0}, {size.x - 40, 50}, "Win " + shop::formatPrice(2 * t.fee),
               38, palette::kTextLight);
    platform::Button& play = panels::plainButton(d, "startQuickGameTableNumer" + std::to_string(t.number), &card,
                                                 {at.x, at.y + size.y / 2 - 80, 0}, {300, 120}, "yellow", "Play");
    // The table is captured by value because `t` refers to a local array of addTablesPanel, gone
    // by the time of a press. The menu is captured by reference and must outlive the button.
    play.addListener([&menu, t] { menu.startQuickGameTableNumer(t.number, t.fee); });
}

}  // namespace

SceneObject& addTablesPanel(platform::Device& d, InitMenuScript& menu) {
    platform::Image& bg = kit::picture(d, "tablesCanvas", nullptr, {540, 960, 0}, {1080, 1920}, art::kBackground);
    // The full-screen background takes touches itself, so that they do not reach what lies behind
    // the panel.
    bg.raycastTarget = true;
    SceneObject& panel = bg.gameObject();
    kit::iconButton(d, "backToMenuFromTableSelect", &panel, {100, 100, 0}, 130, "red", "icon_back", menu,
                    "backToMenuFromTableSelect");
    kit::iconButton(d, "TakeScreenshot", &panel, {980, 100, 0}, 130, "blue", "icon_camera", menu, "TakeScreenshot");
    kit::label(d, "tablesTitle", &panel, {540, 210, 0}, {700, 100}, "Choose a table", 72, palette::kGold).outlineColor =
        palette::kGoldDark;

    const Table tables[] = {{1, 500, "500", Color::rgb(0x2e9e4f)},
                            {2, 10000, "10k", Color::rgb(0x2f74c9)},
                            {3, 250000, "250k", Color::rgb(0xd9731f)},
                            {4, 2000000, "2M", Color::rgb(0x7a4ad8)}};
    for (int i = 0; i < 4; ++i) {
        // Column from i % 2, row from i / 2: the fourth card (i = 3) lands at 780, 960. Steps of
        // 480 and 440 leave gaps of 30 and 20 between cards of 450 by 420, and the last row ends
        // at 1170, just above the wide card's top at 1195.
        const Vec3 at{300.0f + (i % 2) * 480, 520.0f + (i / 2) * 440, 0};
        tableCard(d, panel, menu, tables[i], at, {450, 420}, "Table" + std::to_string(tables[i].number));
    }
    // The high-stakes table, a wide card: online only (the menu hides it against the computer).
    const Table top{5, 5000000, "5M", Color::rgb(0xb8322f)};
    SceneObject& mill =
        kit::picture(d, "TheMillButton", &panel, {540, 1320, 0}, {930, 250}, art::kRoundedWhite, top.tint).gameObject();
    kit::picture(d, "TheMillCrown", &mill, {165, 1320, 0}, {140, 118}, art::kCrown);
    kit::label(d, "TheMillTitle", &mill, {430, 1265, 0}, {400, 70}, "The Mill", 58, palette::kTextLight).outlineColor =
        Color::rgb(0x000000, 0.25f);
    kit::picture(d, "TheMillCoin", &mill, {290, 1350, 0}, {70, 70}, "icon_coin");
    kit::label(d, "TheMillStake", &mill, {390, 1350, 0}, {130, 70}, top.stakeText, 56, palette::kGoldLight);
    kit::label(d, "TheMillPrize", &mill, {470, 1410, 0}, {420, 46}, "Win " + shop::formatPrice(2 * top.fee), 36,
               palette::kTextLight);
    // The 5 in this name is written out, unlike the grid's names, so it has to change along with
    // top.number.
    platform::Button& millPlay =
        panels::plainButton(d, "startQuickGameTableNumer5", &mill, {830, 1320, 0}, {300, 130}, "yellow", "Play");
    millPlay.addListener([&menu, top] { menu.startQuickGameTableNumer(top.number, top.fee); });
    menu.TheMillButton = &mill;

    // The last table, and a quick game at it for the current stake.
    kit::picture(d, "TableNumberBar", &panel, {540, 1590, 0}, {930, 170}, art::kPanelDark);
    kit::label(d, "TableNumberCaption", &panel, {230, 1590, 0}, {260, 60}, "Last table", 42, palette::kTextMuted);
    kit::label(d, "TextTableNumber", &panel, {420, 1590, 0}, {100, 90}, "1", 72, palette::kGold);
    // A press is bound to two menu methods by name, setTableNumber registered first and
    // startQuickGame second. The names are strings, so the compiler does not notice when a method
    // is renamed.
    platform::Button& quick = kit::textButton(d, "startQuickGame", &panel, {770, 1590, 0}, {400, 140}, "green",
                                              "Quick game", menu, "setTableNumber");
    quick.addListener(menu, "startQuickGame");

    // The panel is hidden only once it is complete; whoever opens it activates it through the
    // menu's tablesCanvas.
    panel.setActive(false);
    menu.tablesCanvas = &panel;
    return panel;
}

}  // namespace app
