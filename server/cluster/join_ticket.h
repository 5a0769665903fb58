// The join ticket a node hands a client it sends to another node: who the session is, what it was
// doing there (its room connection, its account, how many of its frames were handled), for which
// node and until when; signed with the cluster's shared key (HMAC-SHA-256), so that the node it
// names takes the session up without asking anyone, and nobody else can make or change one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::cluster {

// The key every node of a cluster shares (a secret setting: a file or an environment variable).
using ClusterKey = std::array<unsigned char, 32>;
// 64 hex digits; none for anything else.
std::optional<ClusterKey> parseClusterKey(std::string_view hex);

struct JoinTicket {
    std::string node;           // the node that takes the session up
    std::string from;           // the node that sent it there (and keeps it until told it arrived)
    std::string sessionId;      // the session's id, the same on the new node
    std::string secretHash;     // the session secret's digest: the client proves it holds the secret
    uint64_t clientFrames = 0;  // the client's sequenced frames handled so far
    std::string account;        // signed in to; empty before
    // Its room connection, in no room: a state of the room service, the user, the scope.
    int roomState = 0;
    std::string userId;
    std::string scope;
    float backgroundTimeout = 60;
    // Its chat connection, when it was up: it goes on there as it was (the user, the channels it
    // listens to, the friends it watches, the status it shows).
    bool chatConnected = false;
    std::string chatUser;
    std::vector<std::string> chatChannels, chatWatching;
    int chatStatus = 0;
    std::string chatStatusMessage;
    int64_t expiresMs = 0;  // wall clock
};

// The digest of a session secret that a ticket carries.
std::string secretDigest(const std::string& secret);

// The ticket signed, within kTicketBodyCap: the watched friends that would not fit are left out.
std::string signTicket(const JoinTicket& ticket, const ClusterKey& key);
inline constexpr std::size_t kTicketBodyCap = 24 * 1024;
// The ticket, when `text` is one signed with `key`, for `node`, not expired at `nowMs`; else none
// with `why`.
std::optional<JoinTicket> verifyTicket(std::string_view text, const ClusterKey& key, const std::string& node,
                                       int64_t nowMs, std::string& why);

}  // namespace server::cluster
