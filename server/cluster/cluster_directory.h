// What the nodes of a cluster share through Redis: which nodes are alive, the open quick-game rooms
// of each matching key with their free seats, the private room codes, the visible room list and the
// node each user is connected to. Every call is one blocking round trip (run it on a worker thread);
// a call that cannot reach Redis fails with an error that says so, and nothing else is changed.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/cluster/redis_link.h"

namespace server::cluster {

struct NodeIdentity {
    std::string id;       // unique in the cluster
    std::string address;  // HOST:PORT that clients reach this node at
};

struct SeatClaim {
    std::string room;
    NodeIdentity node;  // where the room lives
};

enum class CodeReservation { Reserved, Taken, Failed };

class ClusterDirectory {
public:
    // `ttl`: how long a node counts as alive after its last `announce`; its rooms and codes stop
    // being handed out after that. `prefix` keeps the keys of several clusters apart in one Redis.
    ClusterDirectory(RedisAddress redis, NodeIdentity self, std::chrono::seconds ttl, std::string prefix = "ludo:");

    const NodeIdentity& self() const { return self_; }
    std::chrono::seconds ttl() const { return ttl_; }

    // Marks this node alive for another `ttl`. `wasKnown`: whether Redis still knew it alive (false
    // after it counted as dead, after a Redis restart and on the first beat).
    bool announce(std::string& error, bool* wasKnown = nullptr);
    // Puts back what this node holds (its open rooms, codes and listed rooms, as last told to the
    // calls below, whether or not they reached Redis) and takes out what it no longer holds: after
    // Redis lost them (a restart) or dropped them (the node counted as dead), or calls failed while
    // Redis was out of reach. Codes that another node took meanwhile are left to it and named in
    // `lost`.
    bool restore(std::vector<std::string>& lost, std::string& error);
    // Takes this node out of the cluster at once (a clean stop): its key, open rooms and codes go.
    bool withdraw(std::string& error);
    std::optional<std::vector<NodeIdentity>> liveNodes(std::string& error);

    // A quick-game room of this node under matching key `key` with `freeSeats` of `capacity` free.
    bool openRoom(const std::string& key, const std::string& room, int freeSeats, int capacity, std::string& error);
    // Takes one free seat of the oldest open room of `key` on a live node, atomically across every
    // node. No value with an empty `error`: no room of that key has a free seat.
    std::optional<SeatClaim> claimSeat(const std::string& key, std::string& error);
    // Gives a seat of `room` back (a player left before the match started).
    bool releaseSeat(const std::string& room, std::string& error);
    // The room stops taking players (it started or ended).
    bool closeRoom(const std::string& room, std::string& error);

    // A private room's code, taken for this node unless a live node holds it already.
    CodeReservation reserveCode(const std::string& code, std::string& error);
    bool releaseCode(const std::string& code, std::string& error);
    // The live node that holds `code`; no value with an empty `error` when none does.
    std::optional<NodeIdentity> nodeOfCode(const std::string& code, std::string& error);

    // The visible room list: each room of a live node with the properties its node listed.
    bool listRoom(const std::string& room, const std::string& properties, std::string& error);
    bool unlistRoom(const std::string& room, std::string& error);
    std::optional<std::map<std::string, std::string>> listedRooms(std::string& error);
    // The live node that lists `room`; no value with an empty `error` when none does.
    std::optional<NodeIdentity> nodeOfListedRoom(const std::string& room, std::string& error);

    // Where `user` is connected, refreshed by its node while the user stays.
    bool placeUser(const std::string& user, std::string& error);
    bool removeUser(const std::string& user, std::string& error);
    std::optional<NodeIdentity> nodeOfUser(const std::string& user, std::string& error);

    // Sends `payload` to the node `nodeId`'s inbox (chat and invitations for its users). True when
    // Redis took it; `delivered` is how many subscribers heard it (0: that node is not listening).
    bool sendToNode(const std::string& nodeId, const std::string& payload, long long& delivered, std::string& error);
    std::string inboxChannel(const std::string& nodeId) const { return prefix_ + "inbox:" + nodeId; }

private:
    std::optional<RedisReply> run(const std::vector<std::string>& args, std::string& error);
    bool runOk(const std::vector<std::string>& args, std::string& error);
    std::optional<NodeIdentity> nodeNamed(const std::string& id, std::string& error);

    std::string nodeKey(const std::string& id) const { return prefix_ + "node:" + id; }
    std::string roomKey(const std::string& room) const { return prefix_ + "room:" + room; }
    std::string openKey(const std::string& key) const { return prefix_ + "open:" + key; }
    std::string codeKey(const std::string& code) const { return prefix_ + "code:" + code; }
    std::string userKey(const std::string& user) const { return prefix_ + "user:" + user; }
    std::string listKey() const { return prefix_ + "list"; }
    std::string ownedKey() const { return prefix_ + "owned:" + self_.id; }

    // What this node holds, as the calls above last said (for restore).
    struct HeldRoom {
        std::string key;
        int free = 0, capacity = 0;
    };
    std::mutex heldMutex_;
    std::map<std::string, HeldRoom> heldRooms_;
    std::set<std::string> heldCodes_;
    std::map<std::string, std::string> heldListed_;

    NodeIdentity self_;
    std::chrono::seconds ttl_;
    std::string prefix_;
    std::mutex mutex_;  // one command at a time on the link
    RedisLink link_;
};

}  // namespace server::cluster
