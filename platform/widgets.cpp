// Widgets: button listeners by operation name, touches, text field and toggle changes.
#include "platform/widgets.h"

#include <string>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/script.h"

namespace platform {

ListenerId Button::addListener(Script& target, std::string_view op) {
    const OpInfo* info = target.classInfo().op(op);
    if (!info) {
        target.device().log().error(target.classInfo().name + " has no operation \"" + std::string(op) + "\"");
        return 0;
    }
    Device* device = &target.device();
    const ObjectId id = target.gameObject().id();
    Script* script = &target;
    return onClick.add([device, id, script, info] {
        if (device->scenes().findById(id)) info->run(*script);  // a target that has gone is skipped
    });
}

bool Button::click() {
    if (!touchable()) return false;
    onClick.notify();
    return true;
}

namespace {
// Cuts `s` to at most `limit` characters (UTF-8 code points).
void cutToCharacters(std::string& s, int limit) {
    if (limit <= 0) return;
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (count++ == limit) {
            s.resize(i);
            return;
        }
    }
}
}  // namespace

void TextField::setText(std::string text) {
    cutToCharacters(text, characterLimit);
    if (text == text_) return;
    text_ = std::move(text);
    onValueChanged.notify(text_);
}

void Toggle::setIsOn(bool on) {
    if (on == on_) return;
    on_ = on;
    if (graphic) graphic->setActive(on);
    onValueChanged.notify(on);
}

}  // namespace platform
