// Backend frames: one call and one reply per operation of the backend client, matched by call id.
// The session ticket travels with every call that acts for the signed-in account.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace wire {

enum class BackendOp : uint8_t {
    LoginWithCustomId = 1,
    LoginWithSocialToken,
    LoginWithEmail,
    RegisterWithEmail,
    SendAccountRecoveryEmail,
    LinkSocialAccount,
    UpdateDisplayName,
    GetUserData,
    UpdateUserData,
    AddFriend,
    RemoveFriend,
    GetFriendsList,
    GetRoomServiceToken,
    // The server's social network makes a new identity named text1 and issues its access token
    // (reply: playFabId = the social id, token). An existing identity is never handed out by name.
    CreateSocialIdentity,
};
inline constexpr uint8_t kLastBackendOp = static_cast<uint8_t>(BackendOp::CreateSocialIdentity);

struct BackendCall {
    uint32_t id = 0;
    BackendOp op = BackendOp::GetUserData;
    std::string ticket;   // the session; empty for the log-ins
    std::string titleId;  // log-ins, recovery
    // The operation's text arguments in the order of the client call: custom id, access token,
    // e-mail, display name, player id, friend id or app id; then password; then user name.
    std::string text1, text2, text3;
    bool flag = false;  // createAccount, forceLink, includeSocialFriends, public
    platform::UserData data;
};

struct BackendReply {
    uint32_t id = 0;
    BackendOp op = BackendOp::GetUserData;
    platform::ServiceStatus status;
    std::string playFabId;  // log-ins, GetUserData
    std::string ticket;     // log-ins: the new session
    bool newlyCreated = false;
    platform::UserData data;
    std::vector<platform::FriendInfo> friends;
    std::string token;  // GetRoomServiceToken, CreateSocialIdentity
};

void appendBackendCall(std::vector<uint8_t>& out, const BackendCall& call);
std::optional<BackendCall> readBackendCall(std::span<const uint8_t> payload);
// False (nothing appended) when the reply cannot fit its frame.
bool appendBackendReply(std::vector<uint8_t>& out, const BackendReply& reply);
std::optional<BackendReply> readBackendReply(std::span<const uint8_t> payload);

}  // namespace wire
