// A small world for network tests: a ludo-server in this process on a free loopback port, polled
// between the frames of devices that reach it through the network clients.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/temp_folder.h"
#include "platform/backend.h"
#include "platform/chat.h"
#include "platform/device.h"
#include "platform/rooms.h"
#include "server/server.h"
#include "services/net/net_link.h"
#include "services/net/net_services.h"

namespace nettest {

// The server is configured with this title and signIn logs in with it, so both sides must keep
// using the one constant.
inline constexpr const char* kTitle = "LUDO1";
inline constexpr const char* kRoomApp = "rooms-app";
// Simulated seconds per step. until() pauses only about a millisecond of real time per frame, so
// device time can run well ahead of the real clock.
inline constexpr float kFrame = 1.0f / 30.0f;

// Server and devices share one thread: nothing moves unless a test calls frame(), frames(),
// until() or pollServer(). Device callbacks and server handlers therefore never run at the same
// time, and tests may read the logs and recorders without locks.
class NetWorld {
public:
    explicit NetWorld(std::function<void(server::ServerConfig&)> tune = {}) {
        // Port 0 lets the system pick a free one, and startServer() stores the real number. `tune`
        // runs after the defaults, so it can override them, and before the server is created from
        // them.
        config.port = 0;
        config.dataFolder = folder.path();
        config.titleId = kTitle;
        config.passwordStrength = services::PasswordHashStrength::Minimum;
        config.log = [this](std::string_view line) { serverLog.emplace_back(line); };
        if (tune) tune(config);
        startServer();
    }
    ~NetWorld() {
        // Devices go first, while the server and io still exist. The server is reset by hand
        // because serverLog is declared after srv and would be destroyed before it, leaving the
        // log callback writing into a dead vector.
        devices_.clear();
        srv.reset();
    }

    void startServer() {
        std::string error;
        // The server runs on the fixture's io and dataFolder, which both outlive it, so a second
        // start finds the records of the first.
        srv = server::Server::create(io, config, error);
        ASSERT_TRUE(srv) << error;
        config.port = srv->port();  // a restart comes back on the same port
    }
    // Stops the server as SIGTERM would, letting it say goodbye, then forgets it.
    void stopServer() {
        srv->stop("test stop");
        // Closing needs turns of io to send its last frames, hence the polls before the server is
        // destroyed. The poll after it runs handlers still queued on io.
        for (int i = 0; i < 20; ++i) pollServer();
        srv.reset();
        pollServer();
    }

    // `tune` adjusts the device's link (TLS, its CA file, ...).
    platform::Device& addDevice(const std::string& name,
                                const std::function<void(services::net::LinkConfig&)>& tune = {}) {
        platform::DeviceConfig dc;
        dc.name = name;
        // Taken before the push, so the first device gets seed 1 and the second seed 2, and each
        // run repeats the same seeds.
        dc.seed = 1 + devices_.size();
        // Held by pointer so that the references handed to tests, and the one captured by the
        // trace sink, stay valid when the vector grows.
        devices_.push_back(std::make_unique<platform::Device>(dc));
        platform::Device& d = *devices_.back();
        d.setTraceSink([this, &d](std::string_view line) { traces[d.name()].emplace_back(line); });
        services::net::LinkConfig link;
        // The port is copied now. Changing config.port later does not redirect devices that
        // already exist.
        link.port = config.port;
        if (tune) tune(link);
        services::net::connectToServer(d, link);
        return d;
    }
    void removeDevice(platform::Device& d) {
        for (auto it = devices_.begin(); it != devices_.end(); ++it)
            if (it->get() == &d) {
                // This destroys the device, so the caller's reference is dead afterwards. The
                // iterator is invalid too, which is why the loop ends at once.
                devices_.erase(it);
                return;
            }
    }

    void pollServer() {
        // poll() runs only the handlers that are ready and does not block. When it runs out of
        // work the context counts as stopped, and without restart() later polls would do nothing.
        io.poll();
        io.restart();
    }
    // One frame on every device (but the frozen ones), then the server's turn.
    void frame() {
        for (auto& d : devices_)
            if (!frozen.count(d.get())) d->step(kFrame);
        pollServer();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames (with a short real pause each, so that real-time timers move) until `done` or `seconds`
    // of real time have passed.
    bool until(const std::function<bool()>& done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the first frame, so one that already holds costs no time,
        // and once more after the last frame before time is called.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static platform::Backend& backend(platform::Device& d) { return *platform::onlineServices(d).backend; }
    static platform::RoomClient& rooms(platform::Device& d) { return *platform::onlineServices(d).rooms; }
    static platform::ChatClient& chat(platform::Device& d) { return *platform::onlineServices(d).chat; }
    static services::net::NetLink& link(platform::Device& d) { return *services::net::linkOf(d); }

    std::string signIn(platform::Device& d, const std::string& customId) {
        std::string id;
        bool done = false;
        backend(d).loginWithCustomId(kTitle, customId, true, [&](const platform::LoginResult& r) {
            EXPECT_TRUE(r.status.ok()) << r.status.message;
            id = r.playFabId;
            done = true;
        });
        EXPECT_TRUE(until([&] { return done; }));
        return id;
    }

    std::string roomToken(platform::Device& d) {
        std::string token;
        bool done = false;
        backend(d).getRoomServiceToken(kRoomApp, [&](const platform::TokenResult& r) {
            EXPECT_TRUE(r.status.ok()) << r.status.message;
            token = r.token;
            done = true;
        });
        EXPECT_TRUE(until([&] { return done; }));
        return token;
    }

    static platform::RoomConnectSettings roomSettings(const std::string& id, const std::string& token) {
        platform::RoomConnectSettings s;
        s.appId = kRoomApp;
        s.userId = id;
        s.authParameters = {{"username", id}, {"Token", token}};
        return s;
    }

    // Signs in, connects the room service and joins the lobby.
    std::string online(platform::Device& d, const std::string& customId) {
        const std::string id = signIn(d, customId);
        // roomToken() runs frames of its own until the token arrives, so connect() starts only
        // with a complete set of credentials. Each later step waits for the state that the next
        // one needs.
        rooms(d).connect(roomSettings(id, roomToken(d)));
        EXPECT_TRUE(until([&] { return rooms(d).state() == platform::RoomClientState::ConnectedToMaster; }));
        rooms(d).joinLobby();
        EXPECT_TRUE(until([&] { return rooms(d).inLobby(); })) << d.name();
        return id;
    }

    bool logged(const std::string& part) const {
        // Matches part of a line anywhere in the log since the fixture was built, including lines
        // from before a server restart.
        for (const auto& l : serverLog)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    app::headless::TempFolder folder{"ludo-net-"};
    asio::io_context io{1};
    server::ServerConfig config;
    std::unique_ptr<server::Server> srv;
    std::vector<std::string> serverLog;
    std::map<std::string, std::vector<std::string>> traces;
    std::set<const platform::Device*> frozen;  // not stepped: a hung process

private:
    std::vector<std::unique_ptr<platform::Device>> devices_;
};

// Frames of `devices` with their chat served (and a short real pause each) until `done` or `seconds` of
// real time have passed: for devices whose servers run in processes of their own.
inline bool stepUntil(const std::vector<std::unique_ptr<platform::Device>>& devices, const std::function<bool()>& done,
                      double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        for (auto& d : devices) {
            d->step(kFrame);
            NetWorld::chat(*d).service();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Connects `d`, signed in as `id`, to the chat service of its server with its room token; its frames and
// those of the other `devices` go on meanwhile.
inline void chatOnline(const std::vector<std::unique_ptr<platform::Device>>& devices, platform::Device& d,
                       const std::string& id, double seconds = 10) {
    std::string token;
    NetWorld::backend(d).getRoomServiceToken(kRoomApp, [&](const platform::TokenResult& r) { token = r.token; });
    ASSERT_TRUE(stepUntil(
        devices, [&] { return !token.empty(); }, seconds));
    platform::ChatConnectSettings s;
    s.appId = kRoomApp;
    s.userId = id;
    s.authParameters = {{"username", id}, {"Token", token}};
    NetWorld::chat(d).connect(s);
    ASSERT_TRUE(stepUntil(
        devices, [&] { return NetWorld::chat(d).isConnected(); }, seconds));
}

// Two signed-in devices in one room "R" of `seats` seats, with recorders listening.
struct RoomPair {
    platform::Device* a = nullptr;
    platform::Device* b = nullptr;
    std::string ida, idb;
};

// Records room notices as text lines.
struct RoomRecorder : platform::RoomListener {
    std::vector<std::string> lines;
    std::vector<platform::RoomEvent> events;         // the players'
    std::vector<platform::RoomEvent> serviceEvents;  // the service's own (a player away, back, ...)
    void onConnectedToMaster() override { lines.push_back("master"); }
    void onJoinedLobby() override { lines.push_back("lobby"); }
    void onCreatedRoom() override { lines.push_back("created"); }
    void onJoinedRoom() override { lines.push_back("joined"); }
    void onJoinRoomFailed(const platform::ServiceStatus& s) override {
        lines.push_back(std::string("join failed ") + platform::serviceErrorName(s.code));
    }
    void onPlayerEnteredRoom(const platform::RoomPlayer& p) override { lines.push_back("entered " + p.name); }
    void onPlayerLeftRoom(const platform::RoomPlayer& p) override { lines.push_back("left " + p.name); }
    void onMasterClientSwitched(const platform::RoomPlayer& p) override { lines.push_back("master " + p.name); }
    void onEvent(const platform::RoomEvent& e) override { (e.senderActor == 0 ? serviceEvents : events).push_back(e); }
    void onDisconnected(platform::DisconnectCause c) override {
        lines.push_back("disconnected " + std::to_string(static_cast<int>(c)));
    }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

}  // namespace nettest
