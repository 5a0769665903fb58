// Chat requests over the link, and the service's notices applied on the main thread.
#include "services/net/net_chat_client.h"

#include <vector>

#include "platform/log.h"

namespace services::net {

using wire::Kind;

// Sends chat operations to the server as ChatRequest frames and feeds its notices to the base
// class. The base calls the send methods, each of which fills one request and passes it to
// request() for encoding and sending. Notices return through onFrame(), and a lost link is turned
// into a notice of the same form, so both reach the chat state through apply().
NetChatClient::NetChatClient(std::shared_ptr<NetLink> link) : ChatClientBase(link->device()), link_(std::move(link)) {
    link_->addListener(this);
}

NetChatClient::~NetChatClient() { link_->removeListener(this); }

// The base goes first so that what it sends is covered by the flush, which also checks the link's
// queue limits.
void NetChatClient::service() {
    ChatClientBase::service();
    link_->flush();
}

// False means that the request could not be encoded and nothing was sent. True means only that the
// link took the frame, not that the server has it.
bool NetChatClient::request(wire::ChatRequest q) {
    std::vector<uint8_t> frame;
    if (!wire::appendChatRequest(frame, q)) return false;
    link_->send(std::move(frame));
    return true;
}

void NetChatClient::sendConnect(const platform::ChatConnectSettings& settings) {
    wire::ChatRequest q;
    q.kind = Kind::ChatConnect;
    q.settings = settings;
    request(std::move(q));
}

// The positional fields are kind, settings, list, target, text and status number; each operation
// leaves the ones it does not use empty or 0.
void NetChatClient::sendDisconnect() { request({Kind::ChatDisconnect, {}, {}, {}, {}, 0}); }

void NetChatClient::sendSubscribe(const std::vector<std::string>& channels) {
    request({Kind::ChatSubscribe, {}, channels, {}, {}, 0});
}

void NetChatClient::sendUnsubscribe(const std::vector<std::string>& channels) {
    request({Kind::ChatUnsubscribe, {}, channels, {}, {}, 0});
}

// What the service would refuse at once is refused here, with the same log line, before it travels.
bool NetChatClient::sendPublish(const std::string& channel, const std::string& message) {
    // The length is counted in bytes, and a message of exactly the maximum still passes.
    if (message.size() > platform::ChatLimits::maxMessageLength) return false;
    return request({Kind::ChatPublish, {}, {}, channel, message, 0});
}

void NetChatClient::sendStatus(int status, const std::string& message) {
    request({Kind::ChatSetStatus, {}, {}, {}, message, status});
}

bool NetChatClient::sendPrivate(const std::string& target, const std::string& message) {
    if (target.empty() || message.size() > platform::ChatLimits::maxMessageLength) return false;
    return request({Kind::ChatPrivate, {}, {}, target, message, 0});
}

// User ids travel in the same list field that the subscribe requests use for channels.
void NetChatClient::sendAddFriends(const std::vector<std::string>& userIds) {
    request({Kind::ChatAddFriends, {}, userIds, {}, {}, 0});
}

void NetChatClient::sendRemoveFriends(const std::vector<std::string>& userIds) {
    request({Kind::ChatRemoveFriends, {}, userIds, {}, {}, 0});
}

void NetChatClient::onFrame(Kind kind, std::span<const uint8_t> payload) {
    if (kind != Kind::ChatNotice && kind != Kind::ChatMessageNotice) return;
    const auto notice = wire::readChatNotice(kind, payload);
    if (!notice) {
        device_.log().warning("Chat: a malformed notice from the server was dropped");
        return;
    }
    // The notice is applied at once, so notices take effect in the order their frames arrive.
    apply(*notice);
}

void NetChatClient::onLinkLost(LinkLoss, const std::string& message) {
    // A client that is already disconnected has nothing to lose, and gets no second disconnect
    // notice.
    if (state() == platform::ChatState::Disconnected) return;
    ChatNotice n;
    n.kind = ChatNoticeKind::Disconnected;
    n.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable, message);
    apply(n);
}

}  // namespace services::net
