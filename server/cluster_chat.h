// Chat across the nodes of a cluster: the users connected here are placed in the directory, a
// private message (an invitation is one) to a user connected elsewhere goes to that node's inbox,
// and a status change goes to every live node for the watchers there. What comes to this node's
// inbox is handed to the chat service on the first event loop. The same inbox carries a node's word
// that a session another node sent on to it has arrived.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "services/chat/chat_service.h"

namespace asio {
class io_context;
}

namespace server {

class SharedChat;
namespace cluster {
class ClusterNode;
class NodeInbox;
struct RedisAddress;
}  // namespace cluster

class ClusterChat : public services::ChatRemote {
public:
    // Listens on this node's inbox from now on; its messages reach `chat` on `loop`.
    ClusterChat(cluster::ClusterNode& node, const cluster::RedisAddress& redis, SharedChat& chat,
                asio::io_context& loop);
    ~ClusterChat() override;
    // Looks at the cluster's live nodes every `period`: the users of a node that is gone show offline here.
    void watchNodes(std::chrono::milliseconds period);
    // Nothing more comes in from the inbox (a stopping server).
    void stopListening();

    // Tells the node `from` that the session `sessionId` it sent here has arrived; `arrived` runs
    // (on the first loop) for each such word that comes to this node.
    void tookUp(const std::string& from, const std::string& sessionId);
    void onArrivedElsewhere(std::function<void(const std::string& sessionId)> arrived) {
        arrived_ = std::move(arrived);
    }

    void userArrived(const std::string& userId) override;
    void userLeft(const std::string& userId) override;
    void privateMessage(const std::string& from, const std::string& target, const std::string& message) override;
    void statusChanged(const std::string& userId, int shownStatus, const std::string& message) override;

private:
    void received(const std::string& payload);

    cluster::ClusterNode& node_;
    SharedChat& chat_;
    asio::io_context& loop_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<cluster::NodeInbox> inbox_;
    std::function<void(const std::string&)> arrived_;
};

}  // namespace server
