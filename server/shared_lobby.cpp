/*
 * Merges this server's rooms and those of other nodes into one list per scope. Changes update
 * either map under the mutex and drop the built lists; the next call to list builds its scope
 * again and keeps the result. encode and decode turn a listing into directory text and back.
 */
#include "server/shared_lobby.h"

#include "services/wire/fields.h"
#include "services/wire/room_messages.h"

namespace server {

namespace {
constexpr uint8_t kListingVersion = 1;
constexpr std::size_t kFieldCap = 256;
}  // namespace

// Call with mutex_ held. Lists already handed out stay valid, as their receivers share ownership.
void SharedLobby::moved() {
    lists_.clear();
    ++version_;
}

void SharedLobby::changed(const services::RoomSummary& room) {
    std::lock_guard lock(mutex_);
    if (!room.isVisible) {
        // A room that was not listed leaves the lists and the version as they are.
        if (here_.erase(room.name)) moved();
        return;
    }
    here_[room.name] = Entry{
        room.scope, platform::RoomInfo{room.name, room.players, room.maxPlayers, room.isOpen, room.listedProperties}};
    moved();
}

void SharedLobby::ended(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (here_.erase(name)) moved();
}

void SharedLobby::othersListed(const std::map<std::string, std::string>& listings, const std::string& self) {
    std::lock_guard lock(mutex_);
    // An unchanged reading costs no decoding and keeps the built lists.
    if (listings == othersRaw_) return;
    othersRaw_ = listings;
    others_.clear();
    for (const auto& [name, text] : listings) {
        const auto l = decode(text);
        // Skips text that does not decode, this node's own rooms, and listings whose room name
        // differs from their key.
        if (!l || l->node == self || l->info.name != name) continue;
        others_[name] = Entry{l->scope, l->info};
    }
    moved();
}

SharedLobby::List SharedLobby::list(const std::string& scope) {
    std::lock_guard lock(mutex_);
    if (const auto it = lists_.find(scope); it != lists_.end()) return it->second;
    std::vector<platform::RoomInfo> rooms;
    // Both by name: merged in order, this server's word first where a name is in both.
    auto h = here_.begin();
    auto o = others_.begin();
    while (h != here_.end() || o != others_.end()) {
        // With a and c here and b and c elsewhere, the order is a, b, c, and the other c is
        // skipped. Scope is checked only afterwards, so a name here hides its namesake even from
        // another scope.
        const bool fromHere = o == others_.end() || (h != here_.end() && h->first <= o->first);
        const auto& entry = fromHere ? *h : *o;
        if (fromHere && o != others_.end() && o->first == h->first) ++o;
        fromHere ? ++h : ++o;
        if (entry.second.scope == scope) rooms.push_back(entry.second.info);
    }
    List made = std::make_shared<const std::vector<platform::RoomInfo>>(std::move(rooms));
    lists_[scope] = made;
    return made;
}

std::string SharedLobby::encode(const Listing& l) {
    wire::Writer w;
    w.u8(kListingVersion);
    w.str(l.node);
    w.str(l.scope);
    wire::writeRoomInfo(w, l.info);
    return std::string(w.bytes().begin(), w.bytes().end());
}

std::optional<SharedLobby::Listing> SharedLobby::decode(const std::string& text) {
    wire::Reader r(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    Listing l;
    const uint8_t version = r.u8();
    l.node = r.str(kFieldCap);
    l.scope = r.str(kFieldCap);
    l.info = wire::readRoomInfo(r);
    // The fields are read first and judged once, here; another version gives no listing.
    if (!r.done() || version != kListingVersion) return std::nullopt;
    return l;
}

}  // namespace server
