// What a frame shows, as a flat list in drawing order, for the renderers of the front ends.
#pragma once

#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/widgets.h"

namespace platform {

class Device;

struct DrawItem {
    enum class Kind { Image, Text, TextField } kind = Kind::Image;
    Rect rect;                         // on the canvas, before rotation
    float rotation = 0;                // degrees about the rectangle's centre, clockwise on screen
    const Picture* picture = nullptr;  // null: a plain rectangle of `color`
    Color color;                       // tint (images) or text colour
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::None;
    bool clockwise = true;
    bool preserveAspect = false;
    bool pressed = false;   // a held button: drawn slightly darker and smaller
    bool dimmed = false;    // an untouchable button that asks to be dimmed
    std::string_view text;  // texts: valid until the scene changes
    float fontSize = 0;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    Color outline{0, 0, 0, 0};
    bool oneLine = false;      // texts: fitted to one line (platform/text_fit.h)
    float minFontSize = 0;     // texts on one line: the smallest size they shrink to
    bool placeholder = false;  // text fields: `text` is the placeholder (the field is empty), drawn faded
    bool password = false;     // text fields: drawn as one dot per character
};

// Walks the scene's active objects depth first, parents before children, children in sibling
// order, and appends what each draws (its image, then its text or text field). Reuses `out`.
void collectDrawList(Device& device, std::vector<DrawItem>& out);

}  // namespace platform
