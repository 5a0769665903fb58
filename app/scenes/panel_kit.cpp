// The shared window look, the pop-in animation and the scene link.
#include "app/scenes/panel_kit.h"

#include <algorithm>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "online/lobby/game_manager.h"
#include "platform/animation.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "shop/pack_purchase.h"

namespace app::panels {

// Children are placed in canvas coordinates too, not relative to their parent. y grows downwards,
// so the card's top is the canvas middle minus half its height: a height of 1000 on a canvas 1920
// high gives top 460, contentTop 570 and contentBottom 1420.
Window window(platform::Device& d, const std::string& name, const std::string& title, float height,
              platform::Script& closeTarget, const std::string& closeOp, platform::SceneObject* parent) {
    constexpr float kW = platform::kCanvasWidth, kH = platform::kCanvasHeight;
    Window w;
    platform::Image& dim = kit::picture(d, name, parent, {kW / 2, kH / 2, 0}, {kW, kH}, art::kOverlayDim);
    dim.raycastTarget = true;  // nothing under the window can be touched
    w.root = &dim.gameObject();
    const float top = kH / 2 - height / 2;
    platform::Image& card = kit::picture(d, name + "Card", w.root, {kW / 2, kH / 2, 0}, {960, height}, art::kPanel);
    card.raycastTarget = true;
    w.card = &card.gameObject();
    kit::picture(d, name + "TitleBar", w.card, {kW / 2, top + 10, 0}, {700, 130}, art::kTitleBar);
    kit::label(d, name + "Title", w.card, {kW / 2, top + 6, 0}, {660, 100}, title, 56, palette::kTextLight)
        .outlineColor = platform::Color::rgb(0x000000, 0.25f);
    // With an empty closeOp closeTarget goes unused, and the caller has to provide another way to
    // close the window.
    if (!closeOp.empty())
        kit::iconButton(d, name + "Close", w.card, {kW / 2 + 430, top + 40, 0}, 120, "red", "icon_close", closeTarget,
                        closeOp);
    // The title bar reaches down to top + 75 and the close button to top + 100, so content
    // starting at top + 110 clears both.
    w.contentTop = top + 110;
    w.contentBottom = top + height - 40;
    return w;
}

// Image, text and button all sit on one object, so hiding that object hides the whole button. A
// press does nothing until the caller adds a listener to the returned button.
platform::Button& plainButton(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                              platform::Vec3 at, platform::Vec2 size, const std::string& colour,
                              const std::string& text) {
    platform::Image& img = kit::picture(d, name, parent, at, size, art::button(colour));
    img.raycastTarget = true;
    auto& t = img.gameObject().add<platform::Text>();
    t.text = text;
    // The label scales with the button's height: 100 units high gives a font size of 36.
    t.fontSize = size.y * 0.36f;
    t.color = palette::kTextLight;
    t.bold = true;
    t.outlineColor = platform::Color::rgb(0x000000, 0.25f);
    return img.gameObject().add<platform::Button>();
}

platform::Button& plainIconButton(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                                  platform::Vec3 at, float diameter, const std::string& colour,
                                  const std::string& icon) {
    platform::Image& img = kit::picture(d, name, parent, at, {diameter, diameter}, art::circleButton(colour));
    img.raycastTarget = true;
    // The icon is a child of the disc, so it moves and hides with it, and takes 60% of the
    // diameter: 72 on a disc of 120.
    kit::picture(d, name + "Icon", &img.gameObject(), at, {diameter * 0.6f, diameter * 0.6f}, icon);
    return img.gameObject().add<platform::Button>();
}

void backToMenuButton(platform::Device& d, const std::string& scene) {
    // The button needs a script to call, so a root object without size carries the link.
    platform::SceneObject& o = kit::object(d, "SceneLink", nullptr, {0, 0, 0}, {0, 0});
    auto& link = o.add<SceneLink>();
    link.sceneName = scene;
    kit::iconButton(d, "BackToMenu", nullptr, {90, 80, 0}, 120, "red", "icon_back", link, "Open");
}

// shown_ runs from 0 (closed) to 1 (open) and is kept between updates, so a panel reversed halfway
// continues from its current size. A missing Animator counts as closed.
void PopInOnOpen::update() {
    const auto* anim = gameObject().get<platform::Animator>();
    const bool open = anim && anim->getBool("open");
    // The share of a quarter-second run that this frame covers, which makes the speed independent
    // of the frame rate.
    const float step = device().time().deltaTime() / 0.25f;
    shown_ = std::clamp(shown_ + (open ? step : -step), 0.0f, 1.0f);
    // Ease out: quick at first, settling at full size.
    const float e = 1 - (1 - shown_) * (1 - shown_);
    // The scale stays between 0.6 and 1: shown_ at 0.5 gives e = 0.75 and a scale of 0.9. A closed
    // panel still has 60% of its size, so hiding it is not done here.
    const float s = 0.6f + 0.4f * e;
    gameObject().setLocalScale({s, s, 1});
}

void SceneLink::describe(platform::ClassBuilder<SceneLink>& b) {
    // Buttons find the operation by this string; backToMenuButton passes "Open", so renaming it
    // here breaks that button.
    b.field("sceneName", &SceneLink::sceneName).op("Open", &SceneLink::Open);
}

void SceneLink::Open() { device().scenes().loadScene(sceneName); }

void PanelSwitch::describe(platform::ClassBuilder<PanelSwitch>& b) {
    b.field("panel", &PanelSwitch::panel).op("Open", &PanelSwitch::Open).op("Close", &PanelSwitch::Close);
}

void PanelSwitch::Open() {
    if (panel) panel->setActive(true);
}

void PanelSwitch::Close() {
    if (panel) panel->setActive(false);
}

void CardFitsEntry::update() {
    if (!card || !entry) return;
    const int shown = entry->activeSelf() ? 1 : 0;
    // shown_ starts at -1, which matches neither state, so the first update with both pointers set
    // always lays the card out. After that it is touched only when the entry is shown or hidden.
    if (shown == shown_) return;
    shown_ = shown;
    const float h = shown ? fullHeight : shortHeight;
    const platform::Vec3 at = card->position();
    card->setSize({card->size().x, h});
    // A position is an object's centre, so it must move along with the height to hold the top edge
    // still: top 400 puts the centre at 700 for a height of 600, and at 600 for a height of 400.
    card->setPosition({at.x, top + h / 2, at.z});
}

void RowSpacer::update() {
    int shown = 0;
    for (const Item& item : items)
        if (item.lead && item.lead->activeSelf()) ++shown;
    // Leaving when nothing is shown also keeps the division below from dividing by zero.
    if (shown == shown_ || shown == 0) return;
    shown_ = shown;
    // Each shown item gets an equal cell and sits in its middle: from 0 to 900, three items stand
    // at 150, 450 and 750, two at 225 and 675.
    const float cell = (right - left) / static_cast<float>(shown);
    int k = 0;
    for (const Item& item : items) {
        if (!item.lead || !item.lead->activeSelf()) continue;
        const float x = left + cell * (static_cast<float>(k++) + 0.5f);
        // The lead's shift is applied to its followers as well, so their distance to it stays the
        // same. Followers are used without a null check and must be set.
        const float dx = x - item.lead->position().x;
        for (platform::SceneObject* o : item.followers) {
            const platform::Vec3 p = o->position();
            o->setPosition({p.x + dx, p.y, p.z});
        }
        const platform::Vec3 p = item.lead->position();
        item.lead->setPosition({x, p.y, p.z});
    }
}

void CoinsLabel::start() {
    GameManager& gm = GameManager::of(device());
    // Takes the slot only while it is empty, so a label registered earlier keeps it.
    if (!gm.coinsTextShop) gm.coinsTextShop = gameObject().get<platform::Text>();
}

// Writes to the text on its own object whether or not that text holds the GameManager slot. The
// text is formatted again only when the balance differs from the last one shown.
void CoinsLabel::update() {
    const long long coins = GameManager::of(device()).myPlayerData.GetCoins();
    if (coins == shown_) return;
    shown_ = coins;
    if (auto* t = gameObject().get<platform::Text>()) t->text = shop::formatPrice(static_cast<int>(coins));
}

void CoinsLabel::onDestroy() {
    GameManager& gm = GameManager::of(device());
    // Gives the slot up only if it holds this object's text. Without this GameManager would keep a
    // pointer to a destroyed label, and without the comparison another screen's label would be
    // dropped.
    if (gm.coinsTextShop == gameObject().get<platform::Text>()) gm.coinsTextShop = nullptr;
}

LUDO_REGISTER_SCRIPT(CardFitsEntry)
LUDO_REGISTER_SCRIPT(CoinsLabel)
LUDO_REGISTER_SCRIPT(PanelSwitch)
LUDO_REGISTER_SCRIPT(PopInOnOpen)
LUDO_REGISTER_SCRIPT(RowSpacer)
LUDO_REGISTER_SCRIPT(SceneLink)

}  // namespace app::panels
