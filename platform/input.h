// Input: keys (down / held / up per frame), the pointer (pressed / held / released and its position),
// touches on widgets and typed text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace platform {

class Device;
class Button;
class TextField;

enum class Key { Escape, Delete, RightAlt, Return, Backspace };

// Names used by scenario files and logs: "Escape", "Delete", "RightAlt", "Return", "Backspace".
bool keyFromName(std::string_view name, Key& out);

class Input {
public:
    explicit Input(Device& device);

    // Within a frame's steps: the key went down this frame / is held / went up this frame.
    bool getKeyDown(Key k) const;
    bool getKey(Key k) const;
    bool getKeyUp(Key k) const;

    // The pointer (mouse button or first finger), within a frame's steps: pressed this frame / held /
    // released this frame. A press and its release may fall in one frame: then both are true and
    // getPointer() is false.
    bool getPointerDown() const { return pointerDown_; }
    bool getPointer() const { return pointerHeld_; }
    bool getPointerUp() const { return pointerUp_; }
    // Where the pointer is on the canvas (x right, y down), as of this frame's input step: where it
    // was last pressed, moved or released.
    Vec2 pointerPosition() const { return pointerAt_; }

    // Front-end side: events queue and take effect at the input step of the next frame.
    void keyEvent(Key k, bool down);
    // Pointer (mouse or finger) on the canvas. A touch goes to the topmost touch target under the
    // pointer (buttons, toggles, text fields and images with raycastTarget, in reverse drawing
    // order); it clicks a button when released over the same button it was pressed on.
    void pointerDown(Vec2 canvas);
    void pointerUp(Vec2 canvas);
    // The pointer moved (held or not); touches on widgets are decided by press and release alone.
    void pointerMove(Vec2 canvas);
    void textTyped(std::string_view utf8);

    // A touch on the object's button, toggle or text field at the next input step, as a real touch
    // would be: ignored when the widget is untouchable or its object hidden. Returns false (and
    // queues nothing) when the object has no such widget.
    bool press(SceneObject& object);

    // The text field being edited, if any.
    TextField* focusedField() const;
    // The text field a press at `canvas` would begin to edit now (the same hit test as a press), if
    // any: a front end whose keyboard opens only from inside its own touch handler asks this there.
    TextField* fieldAt(Vec2 canvas) const;
    // The topmost touch target under the pointer when it was last pressed (a widget, or an image that
    // catches touches such as a popup's dimmed layer); kNoObject when the press hit none.
    ObjectId pointerPressTarget() const { return pressTarget_; }
    // The button under the pointer while it is held (front ends draw it pressed).
    const Button* pressedButton() const;

    // Device::step only.
    void beginFrame();

private:
    struct Impl;
    Device& device_;
    std::vector<char> state_, down_, up_;
    struct Pending {
        enum Kind { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, Text, Press } kind;
        Key key{};
        Vec2 at{};
        std::string text;
        ObjectId object = kNoObject;
    };
    std::vector<Pending> pending_;
    std::vector<Pending> draining_;  // this frame's events; listeners may queue more meanwhile
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    Vec2 pointerAt_{};
    ObjectId pressedOn_ = kNoObject;
    ObjectId pressTarget_ = kNoObject;
    ObjectId focused_ = kNoObject;
};

}  // namespace platform
