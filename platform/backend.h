// The backend service client: accounts and sign-in, the player's key-value record, friends, and the
// token that opens the room and chat services.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services.h"

namespace platform {

// A player record: key -> text value. Reading another player's record gives its public keys only.
using UserData = std::map<std::string, std::string>;

enum class UserDataPermission { Public, Private };

struct LoginResult {
    ServiceStatus status;
    std::string playFabId;      // the account's backend id (stable, never reused)
    bool newlyCreated = false;  // the account was created by this call
    int dailyReward = 0;        // coins this sign-in paid as the first of its day (0: none)
};

// The coin transactions a client may ask for. The service fixes each one's amount from its own
// table and refuses what does not fit (too few coins, a pack owned already, a wrong code); every
// other change of the balance (stakes, prizes, rewards for links, invitations and the day's first
// sign-in) is the service's own.
enum class CoinTransaction { VideoReward = 1, ShareReward, HiddenCode, ChatPack, EmojiPack };
struct CoinRequest {
    CoinTransaction kind = CoinTransaction::VideoReward;
    int item = 0;      // ChatPack, EmojiPack: the pack's index
    std::string code;  // HiddenCode: the code as the player typed it
};
struct CoinResult {
    ServiceStatus status;
    int amount = 0;    // what the balance changed by (negative: a charge)
    UserData changed;  // the record's keys as the transaction left them ("Coins"; "Chats"/"Emoji" for a pack)
};

struct UserDataResult {
    ServiceStatus status;
    std::string playFabId;  // whose record this is
    UserData data;
};

struct FriendInfo {
    std::string friendPlayFabId;
    std::string displayName;        // the backend display name (the game sets it to the backend id)
    bool viaSocialNetwork = false;  // a friend through the linked social accounts, not added by id
};

struct FriendsResult {
    ServiceStatus status;
    std::vector<FriendInfo> friends;  // added friends first (in the order added), then social ones
};

struct TokenResult {
    ServiceStatus status;
    std::string token;  // opaque; give it to the room and chat services as is, never log it
};

// Limits the service enforces (larger input is refused with InvalidInput, nothing is stored).
struct BackendLimits {
    static constexpr std::size_t maxKeyLength = 64;
    static constexpr std::size_t maxValueLength = 10000;
    static constexpr std::size_t maxKeysPerWrite = 64;
    static constexpr std::size_t maxKeysPerRecord = 256;
    static constexpr std::size_t maxIdLength = 100;  // custom ids, display names
    static constexpr std::size_t minPasswordLength = 6;
    static constexpr std::size_t maxPasswordLength = 100;
};

// Every operation is asynchronous: `done` runs later on the device's main thread between frames
// (never inside the call), exactly once, also when the operation fails, and also when whoever asked
// has gone by then. A null `done` is allowed. A script therefore never hands over an answer that
// holds a pointer to itself: it binds the answer to itself with platform::boundTo (platform/answer.h),
// which runs it only while the script lives.
// The client holds one session: a successful log-in or registration replaces it; the operations
// below the log-ins act for the signed-in account and fail with NotSignedIn without one.
class Backend {
public:
    virtual ~Backend() = default;

    // --- sign-in (titleId: the game's backend title id; a different title is refused) ---

    // Logs in with a device-chosen id (the guest path). createAccount: make the account when the
    // id is new; otherwise an unknown id fails with AccountNotFound.
    virtual void loginWithCustomId(const std::string& titleId, const std::string& customId, bool createAccount,
                                   std::function<void(const LoginResult&)> done) = 0;
    // Logs in with an access token of the social-account service; the service checks the token with
    // the social network. createAccount as above.
    virtual void loginWithSocialToken(const std::string& titleId, const std::string& accessToken, bool createAccount,
                                      std::function<void(const LoginResult&)> done) = 0;
    // Logs in to an e-mail account. A wrong pair fails with InvalidCredentials (the message does not
    // tell which half was wrong). newlyCreated is always false.
    virtual void loginWithEmail(const std::string& titleId, const std::string& email, const std::string& password,
                                std::function<void(const LoginResult&)> done) = 0;
    // Creates an e-mail account and signs in to it. userName may be empty (not required). Fails
    // with AlreadyExists for a taken address, InvalidInput for a bad address or a password shorter
    // than BackendLimits::minPasswordLength; the message says which.
    virtual void registerWithEmail(const std::string& titleId, const std::string& email, const std::string& password,
                                   const std::string& userName, std::function<void(const LoginResult&)> done) = 0;
    // Sends the account-recovery mail to that address; AccountNotFound for an unknown address.
    virtual void sendAccountRecoveryEmail(const std::string& titleId, const std::string& email,
                                          std::function<void(const ServiceStatus&)> done) = 0;

    // --- the signed-in account ---

    // Links the social account of the token to the signed-in account. forceLink: take the social
    // account over from another backend account that has it; without it that case is AlreadyExists.
    virtual void linkSocialAccount(const std::string& accessToken, bool forceLink,
                                   std::function<void(const ServiceStatus&)> done) = 0;
    virtual void updateDisplayName(const std::string& displayName, std::function<void(const ServiceStatus&)> done) = 0;

    // Reads a record: the signed-in player's own (all keys) when playFabId is empty or its own id,
    // otherwise that player's public keys. An unknown id fails with AccountNotFound.
    virtual void getUserData(const std::string& playFabId, std::function<void(const UserDataResult&)> done) = 0;
    // Writes the given keys of the own record (other keys stay as they are) with that permission.
    // Either every key is stored or none is. An empty value deletes nothing: it stores "".
    virtual void updateUserData(const UserData& changed, UserDataPermission permission,
                                std::function<void(const ServiceStatus&)> done) = 0;

    // Applies one coin transaction to the signed-in account's balance. A client may not write its
    // "Coins" with updateUserData (NotAllowed): this is the way it asks for a change.
    virtual void coinTransaction(const CoinRequest& request, std::function<void(const CoinResult&)> done) = 0;

    // Friends of the signed-in account. Adding is one-way (each side adds the other, as the game
    // does); AlreadyExists when already a friend, AccountNotFound for an unknown id, InvalidInput
    // for oneself. Removing someone who is not a friend fails with AccountNotFound.
    virtual void addFriend(const std::string& friendPlayFabId, std::function<void(const ServiceStatus&)> done) = 0;
    virtual void removeFriend(const std::string& friendPlayFabId, std::function<void(const ServiceStatus&)> done) = 0;
    // includeSocialFriends: also the accounts linked to social accounts that are friends of the
    // signed-in account's social account.
    virtual void getFriendsList(bool includeSocialFriends, std::function<void(const FriendsResult&)> done) = 0;

    // A token for the room service application `appId` (and its chat service), bound to the
    // signed-in account.
    virtual void getRoomServiceToken(const std::string& appId, std::function<void(const TokenResult&)> done) = 0;

    // The signed-in account's backend id; empty before the first successful log-in.
    virtual const std::string& playFabId() const = 0;
    virtual bool isSignedIn() const = 0;
    // Forgets the session (switching user).
    virtual void signOut() = 0;
};

}  // namespace platform
