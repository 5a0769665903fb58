// Input: key states per frame, pointer touches routed to the topmost widget, typed text and presses.
#include "platform/input.h"

#include <algorithm>

#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace platform {

namespace {
// Size of the per-key arrays, which are indexed by the numeric value of Key; a new key needs this
// raised and a row in kKeyNames.
constexpr int kKeyCount = 5;

struct KeyName {
    std::string_view name;
    Key key;
};
constexpr KeyName kKeyNames[] = {{"Escape", Key::Escape},
                                 {"Delete", Key::Delete},
                                 {"RightAlt", Key::RightAlt},
                                 {"Return", Key::Return},
                                 {"Backspace", Key::Backspace}};

// Decides what stops a touch. An enabled widget counts even when it is not interactable, so it
// still shields what lies beneath it; a plain image counts only if it asks for touches.
bool isTouchTarget(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Toggle*>(c.get()) ||
            dynamic_cast<const TextField*>(c.get()))
            return true;
        if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->raycastTarget) return true;
    }
    return false;
}

bool hasWidget(const SceneObject& o) { return o.get<Button>() || o.get<Toggle>() || o.get<TextField>(); }

// Later in drawing order wins: the last hit of a depth-first walk is the topmost.
void hitWalk(SceneObject& o, Vec2 at, SceneObject*& hit) {
    // An inactive or destroyed object hides its whole subtree from touches, as it does from
    // drawing.
    if (!o.activeSelf() || o.destroyed()) return;
    // The children are walked whether or not this object was hit, so a child reaching outside its
    // parent's rectangle can still be touched.
    if (isTouchTarget(o) && o.worldRect().contains(at.x, at.y)) hit = &o;
    for (SceneObject* c : o.children()) hitWalk(*c, at, hit);
}

// The topmost touch target under `at`, and the widget a touch there belongs to (a touch on a
// widget's picture or label is the widget's).
SceneObject* topTargetAt(SceneManager& scenes, Vec2 at) {
    SceneObject* hit = nullptr;
    for (SceneObject* r : scenes.roots()) hitWalk(*r, at, hit);
    return hit;
}

// Climbs from the topmost target to the nearest object holding a widget. A touch on a bare picture
// with no widget above it gives null, even if a button lies underneath.
SceneObject* widgetAt(SceneManager& scenes, Vec2 at) {
    SceneObject* hit = topTargetAt(scenes, at);
    while (hit && !hasWidget(*hit)) hit = hit->parent();
    return hit;
}

// The text field a press on `o` begins to edit, if any.
TextField* editableField(SceneObject* o) {
    // A button on the same object takes precedence, matching the order in which a touch is
    // dispatched in beginFrame().
    if (!o || o->get<Button>()) return nullptr;
    TextField* f = o->get<TextField>();
    return f && f->interactable && f->isActiveAndEnabled() ? f : nullptr;
}

// Removes one whole UTF-8 code point by stepping back over continuation bytes (10xxxxxx). For
// "aé", bytes 61 C3 A9, it steps from A9 to C3 and keeps just 61.
void removeLastCharacter(std::string& s) {
    if (s.empty()) return;
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.resize(i);
}
}  // namespace

bool keyFromName(std::string_view name, Key& out) {
    for (const auto& k : kKeyNames)
        if (k.name == name) {
            out = k.key;
            return true;
        }
    return false;
}

Input::Input(Device& device) : device_(device), state_(kKeyCount, 0), down_(kKeyCount, 0), up_(kKeyCount, 0) {
    pending_.reserve(16);
    draining_.reserve(16);
}

bool Input::getKeyDown(Key k) const { return down_[static_cast<int>(k)]; }
bool Input::getKey(Key k) const { return state_[static_cast<int>(k)]; }
bool Input::getKeyUp(Key k) const { return up_[static_cast<int>(k)]; }

// Like the other event methods, this only queues; key states, focus and widgets change when
// beginFrame() drains the queue.
void Input::keyEvent(Key k, bool down) {
    Pending p{};
    p.kind = down ? Pending::KeyDown : Pending::KeyUp;
    p.key = k;
    pending_.push_back(std::move(p));
}

void Input::pointerDown(Vec2 canvas) {
    Pending p{};
    p.kind = Pending::PointerDown;
    p.at = canvas;
    pending_.push_back(std::move(p));
}

void Input::pointerUp(Vec2 canvas) {
    Pending p{};
    p.kind = Pending::PointerUp;
    p.at = canvas;
    pending_.push_back(std::move(p));
}

void Input::pointerMove(Vec2 canvas) {
    Pending p{};
    p.kind = Pending::PointerMove;
    p.at = canvas;
    pending_.push_back(std::move(p));
}

void Input::textTyped(std::string_view utf8) {
    Pending p{};
    p.kind = Pending::Text;
    p.text.assign(utf8);
    pending_.push_back(std::move(p));
}

// True means the press was queued, not that the widget reacted. The object is remembered by id, so
// one destroyed before the next frame is skipped.
bool Input::press(SceneObject& object) {
    if (!hasWidget(object)) return false;
    Pending p{};
    p.kind = Pending::Press;
    p.object = object.id();
    pending_.push_back(std::move(p));
    return true;
}

// Looks the id up on each call, so a focused object that has since been destroyed gives null
// instead of a stale pointer.
TextField* Input::focusedField() const {
    SceneObject* o = device_.scenes().findById(focused_);
    return o ? o->get<TextField>() : nullptr;
}

TextField* Input::fieldAt(Vec2 canvas) const { return editableField(widgetAt(device_.scenes(), canvas)); }

const Button* Input::pressedButton() const {
    SceneObject* o = device_.scenes().findById(pressedOn_);
    return o ? o->get<Button>() : nullptr;
}

// Drains the queued events in two passes: keys first, then presses, pointer and text in arrival
// order. Down and up flags last a single frame, while held state and focus carry over.
void Input::beginFrame() {
    std::fill(down_.begin(), down_.end(), 0);
    std::fill(up_.begin(), up_.end(), 0);
    pointerDown_ = pointerUp_ = false;
    if (pending_.empty()) return;
    // Swapping lets handlers queue new events while this batch is being walked; those wait for the
    // next frame. Both vectors keep their capacity.
    draining_.swap(pending_);
    SceneManager& scenes = device_.scenes();

    auto endEdit = [&] {
        if (TextField* f = focusedField()) {
            // Focus is dropped before the listeners run, so they already see no focused field.
            focused_ = kNoObject;
            f->onEndEdit.notify(f->text());
        }
        // Also clears an id whose object or field is gone, for which there is nobody to notify.
        focused_ = kNoObject;
    };
    auto focus = [&](SceneObject& o) {
        TextField* f = o.get<TextField>();
        if (!f || !f->interactable || !f->isActiveAndEnabled()) return;
        // Pressing the field already being edited keeps the edit going and sends no end-of-edit
        // notification.
        if (focused_ != o.id()) endEdit();
        focused_ = o.id();
    };
    auto touch = [&](SceneObject& o) {
        if (Button* b = o.get<Button>()) {
            b->click();
        } else if (Toggle* t = o.get<Toggle>()) {
            if (t->interactable && t->isActiveAndEnabled()) t->setIsOn(!t->isOn());
        } else {
            focus(o);
        }
    };

    // Key states first, so that this frame's touch handlers already see them.
    for (const Pending& p : draining_) {
        if (p.kind != Pending::KeyDown && p.kind != Pending::KeyUp) continue;
        const int k = static_cast<int>(p.key);
        if (p.kind == Pending::KeyDown) {
            // A repeated down event for a held key raises no new down flag, yet it still reaches
            // the text field below, so a repeating Backspace keeps deleting.
            if (!state_[k]) down_[k] = 1;
            state_[k] = 1;
            if (TextField* f = focusedField()) {
                if (p.key == Key::Backspace) {
                    std::string t = f->text();
                    removeLastCharacter(t);
                    f->setText(std::move(t));
                } else if (p.key == Key::Return) {
                    endEdit();
                }
            }
        } else {
            // A key pressed and released within one frame reports both getKeyDown() and
            // getKeyUp(), while getKey() is already false.
            if (state_[k]) up_[k] = 1;
            state_[k] = 0;
        }
    }
    for (const Pending& p : draining_) {
        switch (p.kind) {
            case Pending::KeyDown:
            case Pending::KeyUp:
                break;
            case Pending::Press:
                if (SceneObject* o = scenes.findById(p.object)) touch(*o);
                break;
            case Pending::PointerMove:
                pointerAt_ = p.at;
                break;
            case Pending::PointerDown: {
                pointerAt_ = p.at;
                if (!pointerHeld_) pointerDown_ = true;
                pointerHeld_ = true;
                // Two ids are kept: the topmost target itself, which may be a mere label or
                // picture, and the widget that owns the touch.
                SceneObject* top = topTargetAt(scenes, p.at);
                pressTarget_ = top ? top->id() : kNoObject;
                SceneObject* o = widgetAt(scenes, p.at);
                pressedOn_ = o ? o->id() : kNoObject;
                // A press outside the focused field ends its edit before another field can take
                // focus.
                if (focused_ != kNoObject && (!o || o->id() != focused_)) endEdit();
                // Fields take focus on the press, which is why the release below leaves them out.
                if (editableField(o)) focus(*o);
                break;
            }
            case Pending::PointerUp: {
                pointerAt_ = p.at;
                if (pointerHeld_) pointerUp_ = true;
                pointerHeld_ = false;
                SceneObject* o = widgetAt(scenes, p.at);
                // Copied first because the held button is cleared before the touch runs, so its
                // handlers no longer see it as pressed.
                const ObjectId was = pressedOn_;
                pressedOn_ = kNoObject;
                // A touch needs press and release on the same widget; sliding off before letting
                // go cancels it.
                if (o && o->id() == was && !o->get<TextField>()) touch(*o);
                break;
            }
            case Pending::Text:
                if (TextField* f = focusedField(); f && f->interactable) f->setText(f->text() + p.text);
                break;
        }
    }
    draining_.clear();
}

}  // namespace platform
