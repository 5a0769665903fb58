// Backend frames: one typed call and one reply per operation of the backend client, matched by call id.
// The session ticket travels with every call that acts for the signed-in account.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <variant>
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
    CreateSocialIdentity,
    CoinTransaction,
};
inline constexpr uint8_t kLastBackendOp = static_cast<uint8_t>(BackendOp::CoinTransaction);

// One message per operation, each with the arguments of its client call and nothing else. The
// call's operation number is its place in BackendRequest (BackendOp). A new operation is a new
// message here, its place at the end of BackendRequest and of BackendOp, and its fields in fields().
namespace backend {
struct LoginWithCustomId {
    std::string titleId, customId;
    bool createAccount = false;
    auto fields() { return std::tie(titleId, customId, createAccount); }
};
struct LoginWithSocialToken {
    std::string titleId, accessToken;
    bool createAccount = false;
    auto fields() { return std::tie(titleId, accessToken, createAccount); }
};
struct LoginWithEmail {
    std::string titleId, email, password;
    auto fields() { return std::tie(titleId, email, password); }
};
struct RegisterWithEmail {
    std::string titleId, email, password, userName;
    auto fields() { return std::tie(titleId, email, password, userName); }
};
struct SendAccountRecoveryEmail {
    std::string titleId, email;
    auto fields() { return std::tie(titleId, email); }
};
struct LinkSocialAccount {
    std::string accessToken;
    bool forceLink = false;
    auto fields() { return std::tie(accessToken, forceLink); }
};
struct UpdateDisplayName {
    std::string displayName;
    auto fields() { return std::tie(displayName); }
};
struct GetUserData {
    std::string playFabId;  // empty: one's own
    auto fields() { return std::tie(playFabId); }
};
struct UpdateUserData {
    platform::UserData data;
    bool isPublic = true;
    auto fields() { return std::tie(data, isPublic); }
};
struct AddFriend {
    std::string friendPlayFabId;
    auto fields() { return std::tie(friendPlayFabId); }
};
struct RemoveFriend {
    std::string friendPlayFabId;
    auto fields() { return std::tie(friendPlayFabId); }
};
struct GetFriendsList {
    bool includeSocialFriends = false;
    auto fields() { return std::tie(includeSocialFriends); }
};
struct GetRoomServiceToken {
    std::string appId;
    auto fields() { return std::tie(appId); }
};
// The server's social network makes a new identity of this name and issues its access token
// (reply: playFabId = the social id, token). An existing identity is never handed out by name.
struct CreateSocialIdentity {
    std::string name;
    auto fields() { return std::tie(name); }
};
// One coin transaction of the signed-in account (reply: amount, data = the record keys it changed).
struct CoinTransaction {
    int32_t kind = 0;  // platform::CoinTransaction
    int32_t item = 0;
    std::string code;
    auto fields() { return std::tie(kind, item, code); }
};
}  // namespace backend

using BackendRequest =
    std::variant<backend::LoginWithCustomId, backend::LoginWithSocialToken, backend::LoginWithEmail,
                 backend::RegisterWithEmail, backend::SendAccountRecoveryEmail, backend::LinkSocialAccount,
                 backend::UpdateDisplayName, backend::GetUserData, backend::UpdateUserData, backend::AddFriend,
                 backend::RemoveFriend, backend::GetFriendsList, backend::GetRoomServiceToken,
                 backend::CreateSocialIdentity, backend::CoinTransaction>;
static_assert(std::variant_size_v<BackendRequest> == kLastBackendOp, "one message per BackendOp");

struct BackendCall {
    uint32_t id = 0;
    std::string ticket;  // the session; empty for the log-ins
    BackendRequest request;
    BackendOp op() const { return static_cast<BackendOp>(request.index() + 1); }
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
    std::string token;   // GetRoomServiceToken, CreateSocialIdentity
    int32_t amount = 0;  // CoinTransaction: the change of the balance; log-ins: the day's reward paid
};

void appendBackendCall(std::vector<uint8_t>& out, const BackendCall& call);
std::optional<BackendCall> readBackendCall(std::span<const uint8_t> payload);
// False (nothing appended) when the reply cannot fit its frame.
bool appendBackendReply(std::vector<uint8_t>& out, const BackendReply& reply);
std::optional<BackendReply> readBackendReply(std::span<const uint8_t> payload);

}  // namespace wire
