// Embedded chat client: requests go straight to the chat logic, notices come back posted to the device.
#include "services/hub/embedded_chat_client.h"

#include "services/hub/guarded_post.h"

namespace services {

EmbeddedChatClient::EmbeddedChatClient(ChatService& service, platform::Device& device)
    : ChatClientBase(device), service_(service), connection_(service.open(this)) {}

EmbeddedChatClient::~EmbeddedChatClient() { service_.close(connection_); }

void EmbeddedChatClient::deliver(ChatNotice notice) {
    postGuarded(device_, weak_from_this(),
                [notice = std::move(notice)](EmbeddedChatClient& self) { self.apply(notice); });
}

}  // namespace services
