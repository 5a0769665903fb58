// The draw list: what the active objects show, parents before children, in sibling order.
#include "platform/draw_list.h"

#include "platform/device.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace platform {

namespace {
// Depth-first walk that turns the scene tree into a flat list. Each object appends its own items
// before its children, so a later entry is drawn over an earlier one. `pressed` is the button held
// at the moment of collection, or null, and is compared by address.
struct Walker {
    std::vector<DrawItem>& out;
    const Button* pressed;

    void visit(const SceneObject& o, float rotation) {
        // Returning here drops the whole subtree, so children of an inactive or destroyed object
        // are not drawn even if they are active themselves.
        if (!o.activeSelf() || o.destroyed()) return;
        // Turns add up down the tree: a child turned 15 under a parent turned 30 arrives at 45,
        // and its items carry -45.
        rotation += o.rotation();
        const Image* image = nullptr;
        const Text* text = nullptr;
        const TextField* field = nullptr;
        const Button* button = nullptr;
        // The first component of each kind wins; a second image or text on the same object is
        // ignored.
        for (const auto& c : o.components()) {
            if (!image) image = dynamic_cast<const Image*>(c.get());
            if (!text) text = dynamic_cast<const Text*>(c.get());
            if (!field) field = dynamic_cast<const TextField*>(c.get());
            if (!button) button = dynamic_cast<const Button*>(c.get());
        }
        if (image || text || field) {
            const Rect rect = o.worldRect();
            // Every item of the object shares its rectangle and turn (objects turn anticlockwise, items clockwise).
            auto item = [&](DrawItem::Kind kind) -> DrawItem& {
                // The reference points into `out` and is good only until the next item is
                // appended, so each block below finishes its item before another is made.
                DrawItem& d = out.emplace_back();
                d.kind = kind;
                d.rect = rect;
                d.rotation = -rotation;
                return d;
            };
            if (image && image->enabled()) {
                DrawItem& d = item(DrawItem::Kind::Image);
                d.picture = image->picture.get();
                d.color = image->color;
                d.fillAmount = image->fillAmount;
                d.fillMethod = image->fillMethod;
                d.clockwise = image->clockwise;
                d.preserveAspect = image->preserveAspect;
                if (button) {
                    // A held button that stops being touchable loses its pressed look while the
                    // pointer is still down.
                    d.pressed = button == pressed && button->touchable();
                    // Dimming needs an enabled button that is not interactable; a button component
                    // that is switched off leaves its image at full strength.
                    d.dimmed = button->dimWhenUntouchable && button->enabled() && !button->interactable;
                }
            }
            if (text && text->enabled()) {
                DrawItem& d = item(DrawItem::Kind::Text);
                d.color = text->color;
                d.text = text->text;
                d.fontSize = text->fontSize;
                d.align = text->align;
                d.bold = text->bold;
                d.outline = text->outlineColor;
                d.oneLine = text->oneLine;
                // The scale is relative to the text's own size: size 40 with scale 0.5 may shrink
                // to 20.
                d.minFontSize = text->fontSize * text->minFontScale;
            }
            if (field && field->enabled()) {
                DrawItem& d = item(DrawItem::Kind::TextField);
                d.fontSize = field->fontSize;
                d.align = TextAlign::Left;
                d.password = field->password;
                if (field->text().empty()) {
                    d.text = field->placeholder;
                    d.placeholder = true;
                } else {
                    d.text = field->text();
                }
                d.color = field->color;
            }
        }
        for (const SceneObject* c : o.children()) visit(*c, rotation);
    }
};
}  // namespace

void collectDrawList(Device& device, std::vector<DrawItem>& out) {
    // Clearing keeps the vector's capacity, so a caller that passes the same list each frame
    // seldom allocates.
    out.clear();
    Walker w{out, device.input().pressedButton()};
    for (const SceneObject* r : device.scenes().roots()) w.visit(*r, 0);
}

}  // namespace platform
