// User-interface widgets: button, image, text label, text field and toggle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {

class Script;
struct Picture;
using PictureRef = std::shared_ptr<const Picture>;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// Draws a picture (or a plain rectangle of its colour when it has none) in the object's rectangle.
class Image : public Component {
public:
    PictureRef picture;
    Color color = Color::white();  // tint, multiplied with the picture
    float fillAmount = 1;          // 0..1, used with fillMethod
    FillMethod fillMethod = FillMethod::None;
    bool clockwise = true;  // radial fill direction, starting at the top
    bool preserveAspect = false;
    // A touch on this image is caught here (it blocks buttons drawn below it).
    bool raycastTarget = true;
};

enum class TextAlign { Left, Center, Right };

// A text label drawn in the object's rectangle, wrapped to its width.
class Text : public Component {
public:
    std::string text;
    float fontSize = 40;  // canvas units
    Color color = Color::rgb(0x202020);
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // Optional outline for text drawn over pictures.
    Color outlineColor{0, 0, 0, 0};
    // A one-line text (names, short notes) never wraps: drawn too wide for its rectangle, it shrinks
    // down to minFontScale of its size, then ends in "…" (platform/text_fit.h).
    bool oneLine = false;
    float minFontScale = 0.75f;
};

// A touch area. Listeners run on a touch (pointer released over the button it was pressed on)
// while the button is enabled, touchable and its object active counting parents.
class Button : public Component {
public:
    bool interactable = true;  // the touchable flag
    // While untouchable, the image on the same object is drawn dimmed (off for pawn-like buttons).
    bool dimWhenUntouchable = true;

    ListenerId addListener(std::function<void()> fn) { return onClick.add(std::move(fn)); }
    // Runs operation `op` of `target` by name; a target that has gone is skipped.
    ListenerId addListener(Script& target, std::string_view op);
    void removeListener(ListenerId id) { onClick.remove(id); }
    void removeAllListeners() { onClick.removeAll(); }

    bool touchable() const { return interactable && isActiveAndEnabled(); }
    // A touch: runs the listeners if touchable; returns whether it did.
    bool click();

    Event<> onClick;
};

// An editable text. Changes by code or by typing notify onValueChanged; onEndEdit when editing ends.
class TextField : public Component {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text);  // notifies when the text changes; cut to characterLimit
    std::string placeholder;
    int characterLimit = 0;  // 0: none
    bool password = false;   // drawn as dots
    bool interactable = true;
    float fontSize = 40;
    Color color = Color::rgb(0x202020);

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

private:
    std::string text_;
};

// An on/off switch. A touch flips it; changes notify onValueChanged.
class Toggle : public Component {
public:
    bool isOn() const { return on_; }
    void setIsOn(bool on);  // notifies when the value changes
    bool interactable = true;
    SceneObject* graphic = nullptr;  // shown while on, hidden while off
    Event<bool> onValueChanged;

private:
    bool on_ = false;
};

}  // namespace platform
