// The picture bank: pictures made by generators on first use and shared by name.
#include "platform/picture.h"

#include <string>

#include "platform/device.h"
#include "platform/log.h"

namespace platform {

// Keeps one entry per name, holding a maker, a finished picture or both, found by linear search.
// Registering a name again replaces its content in place. The first get runs the maker and stores
// the result, which later calls share.
PictureBank::PictureBank(Device& device) : device_(device) {}

void PictureBank::addGenerator(std::string name, std::function<Picture()> make) {
    addSharedGenerator(name, [name, make = std::move(make)] {
        Picture p = make();
        if (p.name.empty()) p.name = name;
        return std::make_shared<const Picture>(std::move(p));
    });
}

void PictureBank::addSharedGenerator(std::string name, std::function<PictureRef()> make) {
    for (auto& e : entries_)
        if (e.name == name) {
            e.make = std::move(make);
            // Dropping the made picture forces the next get to run the new maker; references
            // already handed out keep the old picture alive.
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
            // A maker that returns null leaves `made` empty, so it runs again on the next get.
            if (!e.made && e.make) e.made = e.make();
            return e.made;
        }
    device_.log().error("Picture \"" + std::string(name) + "\" is not registered");
    return nullptr;
}

}  // namespace platform
