/*
 * Carries chat events between cluster nodes as small encoded payloads. Going out, a payload is
 * built on the caller's thread, and the directory lookups and sends run in jobs given to the
 * ClusterNode. Coming in, the inbox's thread decodes a payload and posts it to the event loop,
 * where the chat service or the arrival callback gets it. A flag shared with the posted jobs makes
 * those that run after stopListening() do nothing, so they never touch a destroyed object.
 */
#include "server/cluster_chat.h"

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <set>

#include "server/cluster/cluster_node.h"
#include "server/cluster/node_inbox.h"
#include "server/shared_chat.h"
#include "services/wire/fields.h"

namespace server {
namespace {

// These go over the wire as the first byte, so nodes that talk to each other must agree on them.
constexpr uint8_t kPrivate = 1, kStatus = 2, kArrived = 3;
constexpr std::size_t kFieldCap = 4096;

// Every kind has the same layout: the kind, three strings and a number, with unused fields empty
// or 0. That lets received() read the whole payload before it looks at the kind; a change here
// needs the same change there.
std::string encode(uint8_t kind, const std::string& a, const std::string& b, const std::string& c, int32_t n = 0) {
    wire::Writer w;
    w.u8(kind);
    w.str(a);
    w.str(b);
    w.str(c);
    w.i32(n);
    return std::string(w.bytes().begin(), w.bytes().end());
}

}  // namespace

ClusterChat::ClusterChat(cluster::ClusterNode& node, const cluster::RedisAddress& redis, SharedChat& chat,
                         asio::io_context& loop)
    : node_(node),
      chat_(chat),
      loop_(loop),
      inbox_(std::make_unique<cluster::NodeInbox>(redis, node.inboxChannel(),
                                                  [this](const std::string& payload) { received(payload); })) {}

ClusterChat::~ClusterChat() { stopListening(); }

void ClusterChat::watchNodes(std::chrono::milliseconds period) {
    // On the node's thread: the live nodes now against the last look; a node gone takes its users'
    // status with it.
    // The node's thread may outlive this object by a little: the job holds what it needs itself.
    node_.every(period, [&loop = loop_, &chat = chat_, alive = alive_,
                         known = std::make_shared<std::set<std::string>>()](cluster::ClusterDirectory& d) {
        std::string error;
        const auto nodes = d.liveNodes(error);
        // An unreadable directory says nothing about the nodes. Leaving known as it is keeps an
        // outage from making every node look gone.
        if (!nodes) return;
        std::set<std::string> now;
        for (const auto& n : *nodes) now.insert(n.id);
        // If known holds A and B and the directory now lists A and C, B is reported gone, once, as
        // known then becomes A and C. The first look finds known empty and reports nothing.
        for (const auto& id : *known)
            if (!now.count(id))
                asio::post(loop, [&chat, alive, id] {
                    if (*alive) chat.use([&](services::ChatService& c) { c.nodeGone(id); });
                });
        *known = std::move(now);
    });
}

// The flag goes down first, for the jobs already posted; the reset then joins the inbox's thread,
// after which received() is not called again. The flag is a plain bool read on the loop, so this
// belongs on the loop's thread or after the loop has ended.
void ClusterChat::stopListening() {
    *alive_ = false;
    inbox_.reset();
}

void ClusterChat::userArrived(const std::string& userId) { node_.userHere(userId); }

void ClusterChat::userLeft(const std::string& userId) { node_.userGone(userId); }

void ClusterChat::privateMessage(const std::string& from, const std::string& target, const std::string& message) {
    const std::string payload = encode(kPrivate, from, target, message);
    const std::string self = node_.self().id;
    node_.tell([payload, target, self](cluster::ClusterDirectory& d) {
        std::string error;
        const auto node = d.nodeOfUser(target, error);
        long long delivered = 0;
        // A target on this node, or one the directory does not place, is sent nothing.
        if (node && node->id != self) d.sendToNode(node->id, payload, delivered, error);
    });
}

void ClusterChat::statusChanged(const std::string& userId, int shownStatus, const std::string& message) {
    // This node's id travels in the third field: received() passes it to remoteStatus, and it is
    // the same id that watchNodes() hands to nodeGone.
    const std::string payload = encode(kStatus, userId, message, node_.self().id, shownStatus);
    const std::string self = node_.self().id;
    node_.tell([payload, self](cluster::ClusterDirectory& d) {
        std::string error;
        const auto nodes = d.liveNodes(error);
        if (!nodes) return;
        long long delivered = 0;
        for (const auto& n : *nodes)
            if (n.id != self) d.sendToNode(n.id, payload, delivered, error);
    });
}

void ClusterChat::tookUp(const std::string& from, const std::string& sessionId) {
    const std::string payload = encode(kArrived, sessionId, {}, {});
    node_.tell([payload, from](cluster::ClusterDirectory& d) {
        std::string error;
        long long delivered = 0;
        d.sendToNode(from, payload, delivered, error);
    });
}

// Runs on the inbox's thread, so it only decodes and posts. A payload that does not read to its
// exact end is dropped whole.
void ClusterChat::received(const std::string& payload) {
    wire::Reader r(std::span(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
    const uint8_t kind = r.u8();
    std::string a = r.str(kFieldCap), b = r.str(kFieldCap), c = r.str(kFieldCap);
    const int32_t n = r.i32();
    if (!r.done()) return;
    // alive is held by the job itself and must be checked before any member is used: this may be
    // gone when the job runs. A kind not known here falls through without effect.
    asio::post(loop_, [this, alive = alive_, kind, a = std::move(a), b = std::move(b), c = std::move(c), n] {
        if (!*alive) return;
        if (kind == kArrived) {
            if (arrived_) arrived_(a);
            return;
        }
        chat_.use([&](services::ChatService& chat) {
            if (kind == kPrivate)
                chat.deliverPrivate(a, b, c);
            else if (kind == kStatus)
                chat.remoteStatus(a, n, b, c);
        });
    });
}

}  // namespace server
