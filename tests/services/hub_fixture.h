// A small world for service tests: an embedded hub and devices stepped together on one virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/chat.h"
#include "platform/device.h"
#include "platform/rooms.h"
#include "services/backend/backend_service.h"
#include "services/chat/chat_service.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "services/rooms/room_service.h"

namespace servicetest {

inline constexpr const char* kTitle = "LUDO1";
inline constexpr const char* kRoomApp = "rooms-app";
inline constexpr const char* kChatApp = kRoomApp;  // one application: its rooms and its chat
// Thirty frames make one second of virtual time.
inline constexpr float kFrame = 1.0f / 30.0f;

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder() {
        // The counter keeps folders apart within one process and the process id keeps processes
        // apart. A folder left behind under the same name is emptied before use.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("ludo-services-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // The overload with an error code is used so that a failed removal doesn't throw out of
        // the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::filesystem::path path() const { return path_; }

private:
    std::filesystem::path path_;
};

class World {
public:
    // `storeLocation`: where the records live instead of the data folder (a postgresql:// URL).
    // `adjust` changes the hub's settings before it opens (a clock, a coin table, a log).
    explicit World(std::string dataFolder = {}, std::string storeLocation = {},
                   std::function<void(services::HubConfig&)> adjust = {})
        : adjust_(std::move(adjust)) {
        openHub(std::move(dataFolder), std::move(storeLocation));
    }
    ~World() {
        devices_.clear();
        hub.reset();
    }

    void openHub(std::string dataFolder, std::string storeLocation = {}) {
        services::HubConfig config;
        config.dataFolder = std::move(dataFolder);
        config.storeLocation = std::move(storeLocation);
        config.titleId = kTitle;
        config.passwordStrength = services::PasswordHashStrength::Minimum;
        if (adjust_) adjust_(config);
        std::string error;
        hub = services::EmbeddedHub::create(config, error);
        if (!hub) ADD_FAILURE() << "hub: " << error;
    }

    platform::Device& addDevice(const std::string& name) {
        platform::DeviceConfig config;
        config.name = name;
        // The seed follows the order of adding: the first device gets 1, the second 2. Adding
        // devices in another order changes their seeds.
        config.seed = 1 + devices_.size();
        // Each device has its own allocation, so the reference returned below stays valid when the
        // vector grows.
        devices_.push_back(std::make_unique<platform::Device>(config));
        hub->connectDevice(*devices_.back());
        return *devices_.back();
    }

    // One frame on every device, then the hub.
    void frame() {
        for (auto& d : devices_) d->step(kFrame);
        hub->advance(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Rounds to the nearest frame. One second divided by the float kFrame comes out just under 30,
    // so plain truncation would give 29 frames; adding 0.5 gives 30.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    static platform::Backend& backend(platform::Device& d) { return *platform::onlineServices(d).backend; }
    static platform::RoomClient& rooms(platform::Device& d) { return *platform::onlineServices(d).rooms; }
    static platform::ChatClient& chat(platform::Device& d) { return *platform::onlineServices(d).chat; }

    // Guest sign-in with this custom id; returns the backend id.
    std::string signIn(platform::Device& d, const std::string& customId) {
        std::string id;
        backend(d).loginWithCustomId(kTitle, customId, true, [&](const platform::LoginResult& r) {
            EXPECT_TRUE(r.status.ok()) << r.status.message;
            id = r.playFabId;
        });
        // The callback writes to the local id, so the answer has to arrive within these frames.
        // Without an answer the returned id is empty.
        frames(2);
        return id;
    }

    std::string roomToken(platform::Device& d) {
        std::string token;
        backend(d).getRoomServiceToken(kRoomApp, [&](const platform::TokenResult& r) {
            EXPECT_TRUE(r.status.ok()) << r.status.message;
            token = r.token;
        });
        frames(2);
        return token;
    }

    static platform::RoomConnectSettings roomSettings(const std::string& id, const std::string& token) {
        platform::RoomConnectSettings s;
        s.appId = kRoomApp;
        s.userId = id;
        // The user name repeats the user id. The room service refuses a connection where the two
        // differ.
        s.authParameters = {{"username", id}, {"Token", token}};
        return s;
    }

    // Signs in, connects the room service and joins the lobby.
    std::string online(platform::Device& d, const std::string& customId) {
        const std::string id = signIn(d, customId);
        // The device must be signed in before it asks for a token. roomToken runs its own frames,
        // so the token is ready when connect is called.
        rooms(d).connect(roomSettings(id, roomToken(d)));
        frames(2);
        rooms(d).joinLobby();
        frames(2);
        EXPECT_TRUE(rooms(d).inLobby()) << d.name();
        return id;
    }

    std::unique_ptr<services::EmbeddedHub> hub;

private:
    std::function<void(services::HubConfig&)> adjust_;
    std::vector<std::unique_ptr<platform::Device>> devices_;
};

}  // namespace servicetest
