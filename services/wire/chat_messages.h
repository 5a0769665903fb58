// Chat-service frames: a client's requests, and the notices the service sends back (messages apart,
// under the 4 KiB cap of chat messages).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/chat.h"
#include "services/chat/chat_service.h"
#include "services/wire/frame.h"

namespace wire {

// One request of a chat client; which fields count depends on `kind` (a Chat* client kind).
struct ChatRequest {
    Kind kind = Kind::ChatDisconnect;
    platform::ChatConnectSettings settings;  // ChatConnect
    std::vector<std::string> names;          // channels or user ids
    std::string target;                      // ChatPublish: the channel; ChatPrivate: the user
    std::string message;                     // ChatPublish, ChatPrivate, ChatSetStatus
    int32_t status = 0;                      // ChatSetStatus
};

bool isChatRequest(Kind kind);
// False (nothing appended) when it cannot fit its frame: a message over 4 KiB.
bool appendChatRequest(std::vector<uint8_t>& out, const ChatRequest& request);
std::optional<ChatRequest> readChatRequest(Kind kind, std::span<const uint8_t> payload);

// Private and channel messages go out as ChatMessageNotice, the rest as ChatNotice.
bool appendChatNotice(std::vector<uint8_t>& out, const services::ChatNotice& notice);
std::optional<services::ChatNotice> readChatNotice(Kind kind, std::span<const uint8_t> payload);

}  // namespace wire
