// The cluster's shared directory in Redis. Each change that reads before it writes is one Lua script,
// so that Redis runs it whole before any other node's command: two nodes can never both take the
// last seat of a room or the same private code.
#include "server/cluster/cluster_directory.h"

namespace server::cluster {

namespace {

// KEYS[1] open set of the key; ARGV[1] prefix. Returns {room, node, address} or nil.
constexpr const char* claimSeatScript = R"lua(
local prefix = ARGV[1]
local rooms = redis.call('ZRANGE', KEYS[1], 0, 63)
for _, name in ipairs(rooms) do
  local rk = prefix .. 'room:' .. name
  local node = redis.call('HGET', rk, 'node')
  local address = node and redis.call('GET', prefix .. 'node:' .. node)
  if not node then
    redis.call('ZREM', KEYS[1], name)
  elseif not address then
    redis.call('ZREM', KEYS[1], name)
    redis.call('DEL', rk)
  else
    local free = tonumber(redis.call('HGET', rk, 'free')) or 0
    if free > 0 then
      free = free - 1
      redis.call('HSET', rk, 'free', free)
      if free == 0 then redis.call('ZREM', KEYS[1], name) end
      return {name, node, address}
    end
    redis.call('ZREM', KEYS[1], name)
  end
end
return false
)lua";

// KEYS[1] room, KEYS[2] open set, KEYS[3] owned set; ARGV: room name, node, key, free, capacity, seq key.
constexpr const char* openRoomScript = R"lua(
local seq = redis.call('INCR', ARGV[6])
redis.call('DEL', KEYS[1])
redis.call('HSET', KEYS[1], 'node', ARGV[2], 'key', ARGV[3], 'free', ARGV[4], 'capacity', ARGV[5], 'seq', seq)
if tonumber(ARGV[4]) > 0 then redis.call('ZADD', KEYS[2], seq, ARGV[1]) end
redis.call('SADD', KEYS[3], KEYS[1])
return 1
)lua";

// KEYS[1] room; ARGV[1] prefix, ARGV[2] room name. 0 when the room is gone.
constexpr const char* releaseSeatScript = R"lua(
local free = tonumber(redis.call('HGET', KEYS[1], 'free'))
if not free then return 0 end
local capacity = tonumber(redis.call('HGET', KEYS[1], 'capacity'))
if free < capacity then
  free = free + 1
  redis.call('HSET', KEYS[1], 'free', free)
end
local key = redis.call('HGET', KEYS[1], 'key')
redis.call('ZADD', ARGV[1] .. 'open:' .. key, 'NX', redis.call('HGET', KEYS[1], 'seq'), ARGV[2])
return 1
)lua";

// KEYS[1] room, KEYS[2] owned set; ARGV[1] prefix, ARGV[2] room name.
constexpr const char* closeRoomScript = R"lua(
local key = redis.call('HGET', KEYS[1], 'key')
if key then redis.call('ZREM', ARGV[1] .. 'open:' .. key, ARGV[2]) end
redis.call('DEL', KEYS[1])
redis.call('SREM', KEYS[2], KEYS[1])
return 1
)lua";

// KEYS[1] code, KEYS[2] owned set; ARGV[1] prefix, ARGV[2] this node. 1 reserved, 0 held by a live node.
constexpr const char* reserveCodeScript = R"lua(
local holder = redis.call('GET', KEYS[1])
if holder and redis.call('EXISTS', ARGV[1] .. 'node:' .. holder) == 1 then return 0 end
redis.call('SET', KEYS[1], ARGV[2])
redis.call('SADD', KEYS[2], KEYS[1])
return 1
)lua";

// KEYS[1] code, KEYS[2] owned set; ARGV[1] this node. Only the holder lets a code go.
constexpr const char* releaseCodeScript = R"lua(
if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end
redis.call('SREM', KEYS[2], KEYS[1])
return 1
)lua";

// KEYS[1] list, KEYS[2] owned set; ARGV[1] room, ARGV[2] node, ARGV[3] properties.
constexpr const char* listRoomScript = R"lua(
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2] .. '\n' .. ARGV[3])
redis.call('SADD', KEYS[2], 'list\n' .. ARGV[1])
return 1
)lua";

// KEYS[1] list; ARGV[1] prefix. Returns room, properties, ... of live nodes; drops the others.
constexpr const char* listedRoomsScript = R"lua(
local all = redis.call('HGETALL', KEYS[1])
local out = {}
local alive = {}
for i = 1, #all, 2 do
  local entry = all[i + 1]
  local cut = string.find(entry, '\n', 1, true)
  local node = cut and string.sub(entry, 1, cut - 1) or ''
  if alive[node] == nil then alive[node] = redis.call('EXISTS', ARGV[1] .. 'node:' .. node) == 1 end
  if alive[node] then
    table.insert(out, all[i])
    table.insert(out, string.sub(entry, cut + 1))
  else
    redis.call('HDEL', KEYS[1], all[i])
  end
end
return out
)lua";

// KEYS[1] owned set, KEYS[2] node key, KEYS[3] list; ARGV[1] prefix, ARGV[2] this node.
constexpr const char* withdrawScript = R"lua(
for _, k in ipairs(redis.call('SMEMBERS', KEYS[1])) do
  if string.sub(k, 1, 5) == 'list\n' then
    redis.call('HDEL', KEYS[3], string.sub(k, 6))
  elseif string.sub(k, 1, #ARGV[1] + 5) == ARGV[1] .. 'room:' then
    local key = redis.call('HGET', k, 'key')
    if key then redis.call('ZREM', ARGV[1] .. 'open:' .. key, string.sub(k, #ARGV[1] + 6)) end
    redis.call('DEL', k)
  elseif redis.call('GET', k) == ARGV[2] then
    redis.call('DEL', k)
  end
end
redis.call('DEL', KEYS[1], KEYS[2])
return 1
)lua";

bool isIntegerReply(const RedisReply& r) { return r.kind == RedisReply::Kind::Integer; }

}  // namespace

// The ttl is the lifetime of this node's key, so announce() has to be repeated within it for the
// node to count as live. User placements last three times as long.
ClusterDirectory::ClusterDirectory(RedisAddress redis, NodeIdentity self, std::chrono::seconds ttl, std::string prefix)
    : self_(std::move(self)),
      ttl_(ttl),
      prefix_(std::move(prefix)),
      link_(std::move(redis), std::chrono::milliseconds(2000)) {}

// Sends one command at a time over the shared link. `error` is cleared first and filled when Redis
// refuses, so callers that get no value can tell "not there" (error empty) from a failure.
// heldMutex_ is a separate lock and is not held here while a command is under way.
std::optional<RedisReply> ClusterDirectory::run(const std::vector<std::string>& args, std::string& error) {
    std::lock_guard lock(mutex_);
    error.clear();
    std::optional<RedisReply> reply = link_.command(args, error);
    if (reply && reply->kind == RedisReply::Kind::Error) {
        error = "Redis at " + link_.address().describe() + " refused " + args.front() + ": " + reply->text;
        return std::nullopt;
    }
    return reply;
}

// Any reply but an error counts as success, including a script's 0: releasing a seat of a room
// that is gone still returns true.
bool ClusterDirectory::runOk(const std::vector<std::string>& args, std::string& error) {
    return run(args, error).has_value();
}

// Renews the node's key and learns in the same command whether it was still there. A nil old value
// means it had expired or was never set; other nodes' scripts may by then have dropped this node's
// rooms, which restore() puts back. On failure wasKnown is left untouched.
bool ClusterDirectory::announce(std::string& error, bool* wasKnown) {
    std::optional<RedisReply> old =
        run({"SET", nodeKey(self_.id), self_.address, "EX", std::to_string(ttl_.count()), "GET"}, error);
    if (wasKnown && old) *wasKnown = !old->isNil();
    return old.has_value();
}

// Brings Redis in line with what this node holds: first removes what Redis lists as owned but is
// no longer held, then writes the held rooms, codes and listings again. It stops at the first
// failure with part of the work done; a further call starts from the beginning. Codes that went to
// another node are added to `lost`.
bool ClusterDirectory::restore(std::vector<std::string>& lost, std::string& error) {
    std::map<std::string, HeldRoom> rooms;
    std::set<std::string> codes;
    std::map<std::string, std::string> listed;
    {
        // Works on copies, because the calls below take heldMutex_ themselves and would deadlock
        // if it were still locked here. It also keeps other threads from waiting on Redis.
        std::lock_guard lock(heldMutex_);
        rooms = heldRooms_;
        codes = heldCodes_;
        listed = heldListed_;
    }
    // What Redis says this node owns but it no longer holds.
    std::optional<RedisReply> owned = run({"SMEMBERS", ownedKey()}, error);
    if (!owned) return false;
    // An empty name yields the bare key prefix, used both to recognise a member's kind and to cut
    // its name out.
    const std::string roomPrefix = roomKey(""), codePrefix = codeKey("");
    for (const RedisReply& member : owned->elements) {
        const std::string& k = member.text;
        bool ok = true;
        // Listings share one hash and have no key of their own, so the owned set marks them as
        // "list", a newline and the room name.
        if (k.rfind("list\n", 0) == 0) {
            if (!listed.count(k.substr(5))) ok = unlistRoom(k.substr(5), error);
        } else if (k.rfind(roomPrefix, 0) == 0) {
            if (!rooms.count(k.substr(roomPrefix.size()))) ok = closeRoom(k.substr(roomPrefix.size()), error);
        } else if (k.rfind(codePrefix, 0) == 0) {
            if (!codes.count(k.substr(codePrefix.size()))) ok = releaseCode(k.substr(codePrefix.size()), error);
        }
        if (!ok) return false;
    }
    // openRoom() draws a new sequence number, so a restored room queues behind those already open.
    for (const auto& [name, r] : rooms)
        if (!openRoom(r.key, name, r.free, r.capacity, error)) return false;
    for (const auto& code : codes) {
        // Taken does not yet mean lost: the script also answers 0 when the live holder is this
        // very node. The holder is therefore looked up before the code is given up.
        const CodeReservation got = reserveCode(code, error);
        if (got == CodeReservation::Failed) return false;
        if (got == CodeReservation::Reserved) continue;
        const std::optional<NodeIdentity> holder = nodeOfCode(code, error);
        // Without this check a failed lookup would look like a code without a holder, and the code
        // would be dropped as lost.
        if (!error.empty()) return false;
        if (holder && holder->id == self_.id) continue;  // Redis kept it
        // A code whose holder vanished between the two calls counts as lost too. It is forgotten
        // here so that a later restore() does not claim it again.
        lost.push_back(code);
        std::lock_guard lock(heldMutex_);
        heldCodes_.erase(code);
    }
    for (const auto& [name, properties] : listed)
        if (!listRoom(name, properties, error)) return false;
    return true;
}

// Removes the rooms, listings and codes named in the owned set, then that set and the node's key,
// in one script. A code is deleted only if it still carries this node's id. The held records in
// memory stay as they are.
bool ClusterDirectory::withdraw(std::string& error) {
    return runOk({"EVAL", withdrawScript, "3", ownedKey(), nodeKey(self_.id), listKey(), prefix_, self_.id}, error);
}

// A node is live exactly as long as its key exists, and the key's value is its address. An empty
// result with an empty error means the node is not live.
std::optional<NodeIdentity> ClusterDirectory::nodeNamed(const std::string& id, std::string& error) {
    std::optional<RedisReply> address = run({"GET", nodeKey(id)}, error);
    if (!address || address->kind != RedisReply::Kind::Text) return std::nullopt;
    return NodeIdentity{id, address->text};
}

// Walks the keys with SCAN, page by page, so that Redis is not blocked by one long search. A page
// may be empty before the walk is over, so only the cursor "0" ends the loop.
std::optional<std::vector<NodeIdentity>> ClusterDirectory::liveNodes(std::string& error) {
    std::vector<NodeIdentity> nodes;
    std::string cursor = "0";
    const std::string pattern = nodeKey("*");
    do {
        std::optional<RedisReply> page = run({"SCAN", cursor, "MATCH", pattern, "COUNT", "200"}, error);
        // A SCAN reply has two parts: the next cursor, then the keys of this page.
        if (!page || page->elements.size() != 2) {
            if (error.empty()) error = "Redis answered SCAN with something unexpected";
            return std::nullopt;
        }
        cursor = page->elements[0].text;
        for (const RedisReply& key : page->elements[1].elements) {
            std::string id = key.text.substr(nodeKey("").size());
            std::optional<NodeIdentity> node = nodeNamed(id, error);
            if (!error.empty()) return std::nullopt;
            // A key that expired between SCAN and GET gives no node and is left out.
            if (node) nodes.push_back(*node);
        }
    } while (cursor != "0");
    return nodes;
}

// Remembers the room before telling Redis, so that restore() can still enter it if the command
// fails. The script replaces any old entry of that name and puts the room in the open set only if
// it has a free seat.
bool ClusterDirectory::openRoom(const std::string& key, const std::string& room, int freeSeats, int capacity,
                                std::string& error) {
    {
        std::lock_guard lock(heldMutex_);
        heldRooms_[room] = HeldRoom{key, freeSeats, capacity};
    }
    return runOk({"EVAL", openRoomScript, "3", roomKey(room), openKey(key), ownedKey(), room, self_.id, key,
                  std::to_string(freeSeats), std::to_string(capacity), prefix_ + "seq"},
                 error);
}

// The script looks through the first 64 open rooms, lowest sequence number first, and takes a seat
// in the first one with a free seat and a live node, dropping stale entries on the way. Taking the
// last seat, free 1 to 0, also removes the room from the open set. No room found gives an empty
// result with an empty error.
std::optional<SeatClaim> ClusterDirectory::claimSeat(const std::string& key, std::string& error) {
    std::optional<RedisReply> reply = run({"EVAL", claimSeatScript, "1", openKey(key), prefix_}, error);
    if (!reply || reply->kind != RedisReply::Kind::Array || reply->elements.size() != 3) return std::nullopt;
    return SeatClaim{reply->elements[0].text, NodeIdentity{reply->elements[1].text, reply->elements[2].text}};
}

// The script never raises the free count above the capacity, so a surplus release in an empty room
// of 4 leaves it at 4. The room returns to the open set under its original sequence number and so
// gets its old place in the queue back.
bool ClusterDirectory::releaseSeat(const std::string& room, std::string& error) {
    return runOk({"EVAL", releaseSeatScript, "1", roomKey(room), prefix_, room}, error);
}

// Forgets the room first: if the command then fails, restore() finds it owned in Redis but not
// held, and closes it. The script reads the matchmaking key from the room's own entry, so the
// caller need not know it.
bool ClusterDirectory::closeRoom(const std::string& room, std::string& error) {
    {
        std::lock_guard lock(heldMutex_);
        heldRooms_.erase(room);
    }
    return runOk({"EVAL", closeRoomScript, "2", roomKey(room), ownedKey(), prefix_, room}, error);
}

// Unlike a room, a code is remembered only after Redis has granted it, since another node may hold
// it. A code whose holder is no longer live is taken over. Reserving a code this live node already
// has gives Taken.
CodeReservation ClusterDirectory::reserveCode(const std::string& code, std::string& error) {
    std::optional<RedisReply> reply =
        run({"EVAL", reserveCodeScript, "2", codeKey(code), ownedKey(), prefix_, self_.id}, error);
    if (!reply || !isIntegerReply(*reply)) return CodeReservation::Failed;
    if (reply->integer != 1) return CodeReservation::Taken;
    std::lock_guard lock(heldMutex_);
    heldCodes_.insert(code);
    return CodeReservation::Reserved;
}

// Deletes the code only while it still names this node, so a code taken over by another node stays
// with it. The owned set drops it either way.
bool ClusterDirectory::releaseCode(const std::string& code, std::string& error) {
    {
        std::lock_guard lock(heldMutex_);
        heldCodes_.erase(code);
    }
    return runOk({"EVAL", releaseCodeScript, "2", codeKey(code), ownedKey(), self_.id}, error);
}

// Two lookups, code to node id and id to address; the result is empty if either key is missing.
std::optional<NodeIdentity> ClusterDirectory::nodeOfCode(const std::string& code, std::string& error) {
    std::optional<RedisReply> holder = run({"GET", codeKey(code)}, error);
    if (!holder || holder->kind != RedisReply::Kind::Text) return std::nullopt;
    return nodeNamed(holder->text, error);
}

// Stores the node id, a newline and the properties as one value. Readers cut at the first newline,
// so the properties may contain newlines but a node id must not. Listing a room again replaces its
// properties.
bool ClusterDirectory::listRoom(const std::string& room, const std::string& properties, std::string& error) {
    {
        std::lock_guard lock(heldMutex_);
        heldListed_[room] = properties;
    }
    return runOk({"EVAL", listRoomScript, "2", listKey(), ownedKey(), room, self_.id, properties}, error);
}

bool ClusterDirectory::unlistRoom(const std::string& room, std::string& error) {
    {
        std::lock_guard lock(heldMutex_);
        heldListed_.erase(room);
    }
    // The listing goes before its mark in the owned set: if the first command fails, the mark
    // remains and restore() or withdraw() can still clear the entry.
    if (!runOk({"HDEL", listKey(), room}, error)) return false;
    return runOk({"SREM", ownedKey(), "list\n" + room}, error);
}

// The script returns a flat array of room, properties, room, properties, and deletes entries whose
// node is no longer live. This node's own rooms are included.
std::optional<std::map<std::string, std::string>> ClusterDirectory::listedRooms(std::string& error) {
    std::optional<RedisReply> reply = run({"EVAL", listedRoomsScript, "1", listKey(), prefix_}, error);
    if (!reply || reply->kind != RedisReply::Kind::Array) return std::nullopt;
    std::map<std::string, std::string> rooms;
    for (size_t i = 0; i + 1 < reply->elements.size(); i += 2)
        rooms[reply->elements[i].text] = reply->elements[i + 1].text;
    return rooms;
}

std::optional<NodeIdentity> ClusterDirectory::nodeOfListedRoom(const std::string& room, std::string& error) {
    std::optional<RedisReply> entry = run({"HGET", listKey(), room}, error);
    if (!entry || entry->kind != RedisReply::Kind::Text) return std::nullopt;
    const auto cut = entry->text.find('\n');
    // An entry without the separator names no node and is treated as not listed.
    if (cut == std::string::npos) return std::nullopt;
    return nodeNamed(entry->text.substr(0, cut), error);
}

// The placement has to be renewed before it runs out: a ttl of 30 seconds gives 90. Placing the
// user from another node simply overwrites it.
bool ClusterDirectory::placeUser(const std::string& user, std::string& error) {
    return runOk({"SET", userKey(user), self_.id, "EX", std::to_string(ttl_.count() * 3)}, error);
}

bool ClusterDirectory::removeUser(const std::string& user, std::string& error) {
    // Only while this node is the one the user is placed on: a user who moved keeps its new place.
    static constexpr const char* script =
        "if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end return 1";
    // Comparing and deleting in one script leaves no gap in which another node could place the
    // user and lose that entry.
    return runOk({"EVAL", script, "1", userKey(user), self_.id}, error);
}

// A placement can outlive its node, so the node's own key decides whether an address is returned.
std::optional<NodeIdentity> ClusterDirectory::nodeOfUser(const std::string& user, std::string& error) {
    std::optional<RedisReply> node = run({"GET", userKey(user)}, error);
    if (!node || node->kind != RedisReply::Kind::Text) return std::nullopt;
    return nodeNamed(node->text, error);
}

bool ClusterDirectory::sendToNode(const std::string& nodeId, const std::string& payload, long long& delivered,
                                  std::string& error) {
    std::optional<RedisReply> reply = run({"PUBLISH", inboxChannel(nodeId), payload}, error);
    if (!reply) return false;
    // PUBLISH answers with the number of subscribers reached and stores nothing. A 0 means nobody
    // was listening and the message is gone, yet the function returns true, so the caller has to
    // look at `delivered`.
    delivered = reply->integer;
    return true;
}

}  // namespace server::cluster
