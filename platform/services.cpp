// Listener subscriptions to a device's clients that never reach a client which has gone.
#include "platform/services.h"

#include "platform/chat.h"
#include "platform/rooms.h"

namespace platform {
namespace {

// The client still serving the device of that serial, if it is `client`.
template <class Client>
Client* stillServing(uint64_t deviceSerial, Client* client, Client* OnlineServices::*slot) {
    // Null before the first listen() and after stop(), so the stored serial is not looked up then.
    if (!client) return nullptr;
    Device* d = Device::bySerial(deviceSerial);
    // `client` is only compared, never dereferenced, since it may point to an object that has
    // gone. If the device's slot now holds null or another client, the answer is null.
    return d && onlineServices(*d).*slot == client ? client : nullptr;
}

}  // namespace

bool RoomSubscription::listen(Device& device, RoomListener& listener) {
    // Comes before the lookup, so an earlier subscription ends even when this call returns false.
    stop();
    RoomClient* c = onlineServices(device).rooms;
    if (!c) return false;
    c->addListener(&listener);
    device_ = device.serial();
    client_ = c;
    listener_ = &listener;
    return true;
}

void RoomSubscription::stop() {
    if (RoomClient* c = stillServing(device_, client_, &OnlineServices::rooms)) c->removeListener(listener_);
    // With the pointer cleared, a second stop(), such as the destructor's, does nothing.
    client_ = nullptr;
    listener_ = nullptr;
}

// Checked afresh on every call, so callers should ask again rather than keep the pointer.
RoomClient* RoomSubscription::client() const { return stillServing(device_, client_, &OnlineServices::rooms); }

bool ChatSubscription::listen(Device& device, ChatListener& listener) {
    // Without this, replacing `listener_` below would leave the earlier listener registered with
    // no way to remove it.
    stop();
    ChatClient* c = onlineServices(device).chat;
    if (!c) return false;
    c->addListener(&listener);
    device_ = device.serial();
    client_ = c;
    listener_ = &listener;
    return true;
}

void ChatSubscription::stop() {
    if (ChatClient* c = stillServing(device_, client_, &OnlineServices::chat)) c->removeListener(listener_);
    client_ = nullptr;
    listener_ = nullptr;
}

ChatClient* ChatSubscription::client() const { return stillServing(device_, client_, &OnlineServices::chat); }

}  // namespace platform
