// The look shared by the panels around the games: a dimmed full-screen window with a card, a title
// ribbon and a close button; a pop-in for animated panels; a way back to the main menu.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/script.h"

namespace platform {
class Button;
class Device;
class SceneObject;
}  // namespace platform

namespace app::panels {

struct Window {
    platform::SceneObject* root = nullptr;  // the dimmed layer (catches every touch below it)
    platform::SceneObject* card = nullptr;  // the card, centred on the canvas
    float contentTop = 0;                   // canvas y where the card's content begins, under the title
    float contentBottom = 0;
};

// A window `height` units high named `name`, titled `title`; its close button ("<name>Close") runs
// `closeOp` of `closeTarget` (no close button when closeOp is empty). Shown; hide it yourself.
Window window(platform::Device& d, const std::string& name, const std::string& title, float height,
              platform::Script& closeTarget, const std::string& closeOp, platform::SceneObject* parent = nullptr);

// A coloured, labelled button whose listeners the caller adds (kit::textButton's look).
platform::Button& plainButton(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                              platform::Vec3 at, platform::Vec2 size, const std::string& colour,
                              const std::string& text);
// A round icon button whose listeners the caller adds (kit::iconButton's look).
platform::Button& plainIconButton(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                                  platform::Vec3 at, float diameter, const std::string& colour,
                                  const std::string& icon);

// A round back button at the top left ("BackToMenu") that loads `scene`.
void backToMenuButton(platform::Device& d, const std::string& scene = "MenuScene");

// Scales its object in while the Animator beside it has "open" set, and out when it is cleared.
class PopInOnOpen : public platform::Script {
    LUDO_SCRIPT(PopInOnOpen)
public:
    static void describe(platform::ClassBuilder<PopInOnOpen>&) {}
    void update() override;

private:
    float shown_ = 0;
};

// Loads the scene named in `sceneName` (operation "Open").
class SceneLink : public platform::Script {
    LUDO_SCRIPT(SceneLink)
public:
    static void describe(platform::ClassBuilder<SceneLink>& b);
    std::string sceneName;
    void Open();
};

// Shows and hides one panel (operations "Open" and "Close").
class PanelSwitch : public platform::Script {
    LUDO_SCRIPT(PanelSwitch)
public:
    static void describe(platform::ClassBuilder<PanelSwitch>& b);
    platform::SceneObject* panel = nullptr;
    void Open();
    void Close();
};

// Keeps a card as tall as what it shows: `fullHeight` while `entry` is shown, `shortHeight` while
// it is hidden, its top edge staying at `top`.
class CardFitsEntry : public platform::Script {
    LUDO_SCRIPT(CardFitsEntry)
public:
    static void describe(platform::ClassBuilder<CardFitsEntry>&) {}
    void update() override;
    platform::SceneObject* card = nullptr;
    platform::SceneObject* entry = nullptr;
    float top = 0, fullHeight = 0, shortHeight = 0;

private:
    int shown_ = -1;
};

// Spreads a row of buttons evenly between `left` and `right` over those that are shown, so that a
// hidden one leaves no gap. Each item is led by the object whose active flag counts; its followers
// (a caption beside it) move with it.
class RowSpacer : public platform::Script {
    LUDO_SCRIPT(RowSpacer)
public:
    static void describe(platform::ClassBuilder<RowSpacer>&) {}
    void update() override;
    struct Item {
        platform::SceneObject* lead = nullptr;
        std::vector<platform::SceneObject*> followers;
    };
    std::vector<Item> items;
    float left = 0, right = 0;

private:
    int shown_ = -1;
};

// Shows the player's coin balance; registers its label as GameManager's coinsTextShop when no screen
// has registered one, and follows the balance as it changes.
class CoinsLabel : public platform::Script {
    LUDO_SCRIPT(CoinsLabel)
public:
    static void describe(platform::ClassBuilder<CoinsLabel>&) {}
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    long long shown_ = -1;
};

}  // namespace app::panels
