/*
 * Compares two room lists by name to find rooms added, altered or gone, and applies such a result
 * to a list held elsewhere. With unique names, applying the changes between two lists to the first
 * gives the rooms of the second, in name order. Neither function keeps state between calls.
 */
#include "services/rooms/room_list_changes.h"

#include <map>
#include <unordered_map>

namespace services {

namespace {
bool sameListing(const platform::RoomInfo& a, const platform::RoomInfo& b) {
    return a.playerCount == b.playerCount && a.maxPlayers == b.maxPlayers && a.isOpen == b.isOpen &&
           a.customProperties == b.customProperties;
}
}  // namespace

RoomListChanges roomListChanges(const std::vector<platform::RoomInfo>& from,
                                const std::vector<platform::RoomInfo>& to) {
    std::unordered_map<std::string, const platform::RoomInfo*> before;
    before.reserve(from.size());
    // The map points into `from`, which outlives it.
    for (const auto& info : from) before.emplace(info.name, &info);
    RoomListChanges out;
    for (const auto& info : to) {
        const auto it = before.find(info.name);
        if (it == before.end() || !sameListing(*it->second, info)) out.changed.push_back(info);
        // Names met in `to` are struck off, so what remains in `before` is gone from the new list.
        if (it != before.end()) before.erase(it);
    }
    for (const auto& info : from)
        if (before.count(info.name)) out.removed.push_back(info.name);
    return out;
}

std::vector<platform::RoomInfo> applyRoomListChanges(const std::vector<platform::RoomInfo>& list,
                                                     const std::vector<platform::RoomInfo>& changed,
                                                     const std::vector<std::string>& removed) {
    std::map<std::string, platform::RoomInfo> byName;
    for (const auto& info : list) byName[info.name] = info;
    for (const auto& name : removed) byName.erase(name);
    // Runs after the removals, so a name in both lists stays.
    for (const auto& info : changed) byName[info.name] = info;
    std::vector<platform::RoomInfo> out;
    out.reserve(byName.size());
    for (auto& [name, info] : byName) out.push_back(std::move(info));
    return out;
}

}  // namespace services
