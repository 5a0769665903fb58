// The lobby's room list of a server whose rooms live on several event loops, and in a cluster on
// several nodes: every visible room of this server's loops as they change, with the rooms the other
// nodes list in the cluster's directory as this node last read them. Each scope's list is made once
// a change and shared by every lobby member of it, on whichever loop. One lock keeps it; it is
// touched when a room is made, changes or ends, and when a loop hands a list out.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms.h"
#include "services/rooms/room_service.h"

namespace server {

class SharedLobby {
public:
    using List = std::shared_ptr<const std::vector<platform::RoomInfo>>;

    // A room of this server was made or changed (an invisible one leaves the list), or ended.
    void changed(const services::RoomSummary& room);
    void ended(const std::string& name);

    // The rooms another node lists, as the directory holds them: room name -> its listing.
    // Listings of the node `self` (this one's own) are left out: its loops tell their own.
    void othersListed(const std::map<std::string, std::string>& listings, const std::string& self);

    // Every listed room of `scope`, by name.
    List list(const std::string& scope);
    // Moves on with every change of any list.
    uint64_t version() const { return version_; }

    // Lobby members of this server, on every loop (while there are none, nobody reads the others' rooms).
    void memberCame() { ++members_; }
    void memberLeft() { --members_; }
    bool anyMember() const { return members_ > 0; }

    // A room's listing in the cluster's directory: its node, its scope and what the lobby shows.
    struct Listing {
        std::string node, scope;
        platform::RoomInfo info;
    };
    static std::string encode(const Listing& listing);
    static std::optional<Listing> decode(const std::string& text);

private:
    struct Entry {
        std::string scope;
        platform::RoomInfo info;
    };
    void moved();

    std::mutex mutex_;
    std::map<std::string, Entry> here_;    // this server's visible rooms
    std::map<std::string, Entry> others_;  // the other nodes' as last read
    std::map<std::string, std::string> othersRaw_;
    std::map<std::string, List> lists_;  // made since the last change, by scope
    std::atomic<uint64_t> version_{1};
    std::atomic<int> members_{0};
};

}  // namespace server
