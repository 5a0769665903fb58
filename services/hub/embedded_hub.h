// The embedded service hub: the backend (SQLite in the data folder), the room service and the chat
// service in-process, for any number of devices of this process, on one virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/services.h"
#include "services/backend/coin_table.h"
#include "services/backend/password_hash.h"

namespace services {

class BackendService;
class RoomService;
class ChatService;
class EmbeddedSocialNetwork;

struct HubConfig {
    // Where the records live ("backend.sqlite3"), with the signing key file ("service-signing.key")
    // and the mail outbox ("outbox.txt"). Empty: everything in memory, gone with the hub.
    std::string dataFolder;
    // Where the records live instead, when not empty: a postgresql:// URL (see BackendStore::open).
    std::string storeLocation;
    // The backend title id the hub serves; empty serves any.
    std::string titleId;
    // The token-signing key as 64 hex digits (a secret setting of the service). Empty: the key file
    // of the data folder, made on first start; a random key when there is no data folder.
    std::string signingKeyHex;
    PasswordHashStrength passwordStrength = PasswordHashStrength::Interactive;
    float defaultBackgroundTimeout = 60.0f;
    // The room service draws every room's dice (commit-reveal) and checks the throws against them.
    bool drawDice = true;
    // The room service's log lines (refused events); empty: standard error.
    std::function<void(const std::string&)> roomLog;
    // The backend's log lines (rewards asked for too often); empty: standard error.
    std::function<void(const std::string&)> backendLog;
    // What the backend's coin transactions pay or cost.
    CoinTable coins;
    // Passed to the backend: draws new account ids (empty: secure random).
    std::function<std::string()> newAccountId;
    // Passed to the room service: draws the rooms' secret dice seeds (empty: secure random).
    std::function<std::string()> secretSeed;
    // Milliseconds that tokens are issued and checked at. Empty: the hub's own time (advance()). A
    // server that outlives restarts passes the wall clock, so that tokens keep their meaning.
    std::function<int64_t()> clock;
    // Told of every store fault, on the thread that made the call (see BackendConfig::storeFault).
    std::function<void(const std::string&)> storeFault;
    // Runs backend work the room service asks for (a match's coins): `work` wherever the backend's
    // calls run, then `done` back on the hub's thread; `key` orders pieces among themselves. Empty:
    // both at once, in the call (the hub's single thread).
    using BackendWork =
        std::function<void(const std::string& key, std::function<void()> work, std::function<void()> done)>;
    BackendWork backendWork;
};

// Single-threaded: the hub and every device it serves run on one thread. Step the devices, then
// advance(dt) with the same frame time; the hub never reads a real clock.
class EmbeddedHub {
public:
    // None, with `error` naming the fix, when the folder, database or key cannot be used.
    static std::unique_ptr<EmbeddedHub> create(const HubConfig& config, std::string& error);
    ~EmbeddedHub();
    EmbeddedHub(const EmbeddedHub&) = delete;
    EmbeddedHub& operator=(const EmbeddedHub&) = delete;

    // Makes this device's backend, room and chat clients and puts them into onlineServices(device).
    // A device connected twice keeps its first clients. The clients go with disconnectDevice(),
    // with the hub, or with the device (whichever goes first).
    platform::OnlineServices connectDevice(platform::Device& device);
    void disconnectDevice(platform::Device& device);

    // Puts a network between that device's room client and the room service (see
    // EmbeddedRoomClient::setLink); false when the device is not connected.
    bool setRoomLink(platform::Device& device, std::function<double()> delay);
    // While set, the room service counts that device away, as a ludo-server counts a connection
    // silent past its peer time-out (tests of a link that is down); false when it is not connected.
    bool setSilent(platform::Device& device, bool silent);

    // Moves hub time: background time-outs count in it, tokens expire in it.
    void advance(double seconds);
    double now() const;

    BackendService& backend();
    RoomService& rooms();
    // Another room service like rooms() (same tokens, clock and settings), for a second event loop.
    // `work` runs the new room service's backend work (HubConfig::backendWork; empty: the hub's).
    std::unique_ptr<RoomService> newRoomService(HubConfig::BackendWork work = {}) const;
    ChatService& chat();
    EmbeddedSocialNetwork& socialNetwork();
    // The SQLite file of the records; empty when they are in memory or on a database server.
    const std::string& databasePath() const;
    // Where the records live, fit for a log line (no password).
    std::string storeDescription() const;
    const std::string& outboxPath() const;

private:
    struct Impl;
    explicit EmbeddedHub(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace services
