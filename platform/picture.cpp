// The picture bank: pictures made by generators on first use and shared by name.
#include "platform/picture.h"

#include <string>

#include "platform/device.h"
#include "platform/log.h"

namespace platform {

// Keeps named entries in a vector searched from front to back, where an entry holds a generator, a
// finished picture, or both. Registering under a known name replaces its entry's contents, so
// names stay unique. The get call runs a generator on the first request and stores the result,
// which later callers share.
PictureBank::PictureBank(Device& device) : device_(device) {}

void PictureBank::addGenerator(std::string name, std::function<Picture()> make) {
    for (auto& e : entries_)
        if (e.name == name) {
            e.make = std::move(make);
            // Drops the cached picture so the next get runs the new generator; references handed
            // out earlier keep the old picture alive.
            e.made.reset();
            return;
        }
    entries_.push_back({std::move(name), std::move(make), nullptr});
}

void PictureBank::add(std::string name, PictureRef picture) {
    for (auto& e : entries_)
        if (e.name == name) {
            e.made = std::move(picture);
            e.make = nullptr;
            return;
        }
    entries_.push_back({std::move(name), nullptr, std::move(picture)});
}

bool PictureBank::has(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return true;
    return false;
}

PictureRef PictureBank::get(std::string_view name) {
    for (auto& e : entries_)
        if (e.name == name) {
            // An entry added with a null picture has neither part, so it gives null without the
            // log line below.
            if (!e.made && e.make) {
                Picture p = e.make();
                if (p.name.empty()) p.name = e.name;
                e.made = std::make_shared<const Picture>(std::move(p));
            }
            return e.made;
        }
    device_.log().error("Picture \"" + std::string(name) + "\" is not registered");
    return nullptr;
}

}  // namespace platform
