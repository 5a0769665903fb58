// Doubles for the friends tests: a backend that also serves a friends list and removals, and a chat
// client whose status reports the test sends.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/chat.h"
#include "platform/device.h"
#include "platform/social_account.h"
#include "tests/lobby/fake_backend.h"

namespace friends_test {

// Stands in for the online services behind the friends panel, with public fields that a test fills
// beforehand and reads afterwards. Friends lists, removals and graph queries copy their prepared
// answer when called and post the callback to the device, so the caller sees it later, as with a
// real service. Chat status reports work the other way: the test calls report(), which reaches the
// listeners at once. The device is held by reference and has to outlive the doubles that use it.
class FriendsBackend : public lobby_test::FakeBackend {
public:
    explicit FriendsBackend(platform::Device& device) : FakeBackend(device), device_(device) {}

    std::vector<platform::FriendInfo> friends;
    std::vector<std::string> removed;
    // Stays in force for later removals until a test changes it; the default value counts as
    // success.
    platform::ServiceStatus nextRemoveStatus;

    // A friend whose display name is its id and whose record holds that name.
    void addFriend(const std::string& id, const std::string& name, const std::string& avatar = "0") {
        // The id doubles as the display name, so a row that shows the given name must have taken
        // it from the record.
        friends.push_back({id, id, false});
        records[id] = {{"PlayerName", name}, {"AvatarIndex", avatar}};
    }

    void getFriendsList(bool, std::function<void(const platform::FriendsResult&)> done) override {
        platform::FriendsResult r;
        r.friends = friends;
        device_.post([done, r] { done(r); });
    }
    // The outcome is fixed at the call, not at delivery, so a test may change nextRemoveStatus
    // straight afterwards. A success is noted in removed but leaves friends untouched: a later
    // getFriendsList() would still return that friend.
    void removeFriend(const std::string& id, std::function<void(const platform::ServiceStatus&)> done) override {
        const platform::ServiceStatus s = nextRemoveStatus;
        if (s.ok()) removed.push_back(id);
        device_.post([done, s] { done(s); });
    }

private:
    platform::Device& device_;
};

class FakeChat : public platform::ChatClient {
public:
    std::vector<platform::ChatListener*> listeners;
    std::vector<std::string> watched;

    // Runs the listeners inside the call, with no frame needed. A listener must not add or remove
    // listeners while it handles the report, because the loop walks the vector itself.
    void report(const std::string& user, int status) {
        for (auto* l : listeners) l->onStatusUpdate(user, status, false, "");
    }

    void addListener(platform::ChatListener* l) override { listeners.push_back(l); }
    void removeListener(platform::ChatListener* l) override { std::erase(listeners, l); }
    void connect(const platform::ChatConnectSettings&) override {}
    void reconnect() override {}
    void disconnect() override {}
    platform::ChatState state() const override { return platform::ChatState::Connected; }
    void service() override {}
    void subscribe(const std::vector<std::string>&) override {}
    void unsubscribe(const std::vector<std::string>&) override {}
    void publishMessage(const std::string&, const std::string&) override {}
    void setOnlineStatus(int, const std::string&) override {}
    void sendPrivateMessage(const std::string&, const std::string&) override {}
    // Appends in call order without looking for duplicates, so tests can compare watched with an
    // exact list; removeFriends() erases all entries equal to an id.
    void addFriends(const std::vector<std::string>& ids) override {
        watched.insert(watched.end(), ids.begin(), ids.end());
    }
    void removeFriends(const std::vector<std::string>& ids) override {
        for (const auto& id : ids) std::erase(watched, id);
    }
    const std::string& userId() const override { return id_; }

private:
    std::string id_ = "OWN";
};

// A social account that answers graph queries with a fixed answer.
class FakeSocial : public platform::SocialAccount {
public:
    explicit FakeSocial(platform::Device& device) : device_(device) {}
    platform::SocialGraphResult answer;
    std::vector<std::string> queries;
    bool isInitialized() const override { return true; }
    // Calls back before returning, unlike graphQuery(), whose answer waits for the device.
    void init(std::function<void()> done) override { done(); }
    void activateApp() override {}
    bool isLoggedIn() const override { return true; }
    // The callback is dropped. isLoggedIn() is true from the start, so code under test that checks
    // it has no need to log in.
    void logInWithReadPermissions(const std::vector<std::string>&,
                                  std::function<void(const platform::SocialLoginResult&)>) override {}
    void graphQuery(const std::string& query, std::function<void(const platform::SocialGraphResult&)> done) override {
        queries.push_back(query);
        // Copied now, so a test can set the next answer while this one is still waiting to be
        // delivered.
        const platform::SocialGraphResult r = answer;
        device_.post([done, r] { done(r); });
    }
    void appRequest(const std::string&, const std::vector<std::string>&,
                    std::function<void(const platform::AppRequestResult&)>) override {}
    std::string accessToken() const override { return "token"; }
    std::string userId() const override { return "me"; }
    void logOut() override {}

private:
    platform::Device& device_;
};

}  // namespace friends_test
