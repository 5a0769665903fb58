// Helpers for the offline scenes' objects.
#include "app/scenes/offline_scene_kit.h"

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "settings/main_control.h"
#include "settings/music_singleton.h"

namespace app::kit {

// Builds scene objects in layers: object() creates, places and sizes one, picture() adds an image
// to it, and the two button helpers turn that image into a touch target and bind it to a named
// operation of a script. Positions are canvas coordinates even for children, which is why an icon
// is given the same `at` as the button it sits in. background() and audioHolder() are ready-made
// fixtures put together from these helpers, and the latter also wires MainControl to its sound
// sources.
platform::SceneObject& object(platform::Device& d, std::string name, platform::SceneObject* parent, platform::Vec3 at,
                              platform::Vec2 size) {
    platform::SceneObject& o = d.scenes().create(std::move(name), parent);
    o.setPosition(at);
    o.setSize(size);
    return o;
}

platform::Image& picture(platform::Device& d, std::string name, platform::SceneObject* parent, platform::Vec3 at,
                         platform::Vec2 size, std::string_view pictureName, platform::Color tint) {
    platform::SceneObject& o = object(d, std::move(name), parent, at, size);
    auto& img = o.add<platform::Image>();
    if (!pictureName.empty()) img.picture = d.pictures().get(pictureName);
    img.color = tint;
    // Pictures are decoration by default and must not take touches meant for what lies under them.
    // A caller that makes a button, a toggle or a blocking layer has to set this back to true.
    img.raycastTarget = false;
    return img;
}

platform::Text& label(platform::Device& d, std::string name, platform::SceneObject* parent, platform::Vec3 at,
                      platform::Vec2 size, std::string text, float fontSize, platform::Color color, bool bold) {
    platform::SceneObject& o = object(d, std::move(name), parent, at, size);
    auto& t = o.add<platform::Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    return t;
}

// Image, Button and Text share one object, so the caption fills the button's own rectangle and
// needs no child. `target` has to exist before the button is made, because the listener is bound
// here.
platform::Button& textButton(platform::Device& d, std::string name, platform::SceneObject* parent, platform::Vec3 at,
                             platform::Vec2 size, std::string_view colour, std::string text, platform::Script& target,
                             std::string_view op) {
    platform::Image& img = picture(d, std::move(name), parent, at, size, art::button(std::string(colour)));
    img.raycastTarget = true;
    auto& b = img.gameObject().add<platform::Button>();
    b.addListener(target, op);
    auto& t = img.gameObject().add<platform::Text>();
    t.text = std::move(text);
    // The caption grows with the button's height: 160 units high gives a font size of 57.6.
    t.fontSize = size.y * 0.36f;
    t.color = palette::kTextLight;
    t.bold = true;
    t.outlineColor = platform::Color::rgb(0x000000, 0.25f);
    return b;
}

platform::Button& iconButton(platform::Device& d, std::string name, platform::SceneObject* parent, platform::Vec3 at,
                             float diameter, std::string_view colour, std::string_view icon, platform::Script& target,
                             std::string_view op) {
    platform::Image& img =
        picture(d, std::move(name), parent, at, {diameter, diameter}, art::circleButton(std::string(colour)));
    img.raycastTarget = true;
    auto& b = img.gameObject().add<platform::Button>();
    b.addListener(target, op);
    // The icon is a child, so it follows the button when that is hidden or scaled, and it stays
    // untouchable so that it does not take the press. A button 120 across gets an icon 72 across.
    picture(d, img.gameObject().name() + "Icon", &img.gameObject(), at, {diameter * 0.6f, diameter * 0.6f}, icon);
    return b;
}

void background(platform::Device& d) {
    picture(d, "Background", nullptr, {platform::kCanvasWidth / 2, platform::kCanvasHeight / 2, 0},
            {platform::kCanvasWidth, platform::kCanvasHeight}, art::kBackground);
}

void audioHolder(platform::Device& d) {
    platform::SceneObject& holder = object(d, "MainControl", nullptr, {0, 0, 0}, {0, 0});
    auto& own = holder.add<platform::AudioSource>();
    own.clip = d.audio().clip("dice");
    auto& control = holder.add<MainControl>();
    auto& click = object(d, "ad", &holder, {0, 0, 0}, {0, 0}).add<platform::AudioSource>();
    click.clip = d.audio().clip("button");
    // Clip, loop and volume are set before MusicSingleton joins the object, so the script finds a
    // complete source whenever it first looks.
    auto& music = object(d, "mad", &holder, {0, 0, 0}, {0, 0}).add<platform::AudioSource>();
    music.clip = d.audio().clip("music");
    music.loop = true;
    music.volume = 0.5f;
    // The background music is the persistent music player: it goes on across scenes with the same clip.
    music.gameObject().add<MusicSingleton>();
    // MainControl gets pointers to the two child sources, but for the dice only the clip, which is
    // also the one on the holder's own source.
    control.ad = &click;
    control.mad = &music;
    control.dicerolls = own.clip;
}

}  // namespace app::kit
