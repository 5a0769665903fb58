// The embedded hub: owns the service logic and one set of clients per device.
#include "services/hub/embedded_hub.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "services/backend/backend_service.h"
#include "services/backend/backend_store.h"
#include "services/backend/token_signer.h"
#include "services/chat/chat_service.h"
#include "services/hub/embedded_backend_client.h"
#include "services/hub/embedded_chat_client.h"
#include "services/hub/embedded_room_client.h"
#include "services/hub/social_network.h"
#include "services/rooms/room_service.h"

namespace services {
namespace {

// Lives in the device's state; tells the hub when the device goes away first.
struct HubLink {
    // Set by connectDevice and cleared by Impl::forget while the device lives, so that a device
    // outliving the hub never calls into a destroyed one.
    std::function<void()> deviceGone;
    ~HubLink() {
        // Empty when the device was already disconnected; calling an empty std::function would
        // throw.
        if (deviceGone) deviceGone();
    }
};

// Owner read and write only, for a file that exists (a missing one is left missing).
void makePrivate(const std::string& path) {
    // The error_code overloads report file errors here instead of throwing out of
    // EmbeddedHub::create.
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
}

// A room service's settlement of match coins: on the backend, through `run` when the backend's calls
// run elsewhere, else at once.
decltype(RoomServiceConfig::settle) settlementBy(BackendService& backend, HubConfig::BackendWork run) {
    // The returned function keeps a reference to the backend, so a room service that uses it must
    // be gone before the backend is.
    return [&backend, run = std::move(run)](const MatchCoins& coins, std::function<void(const SettledCoins&)> done) {
        // Without a runner, done is called before this call returns, so the caller must be ready
        // for its answer at once.
        if (!run) return done(backend.settleMatch(coins));
        // Work fills this box and done reads it later, so the runner has to finish the first
        // before it starts the second. It is shared because both outlive this call. The coins are
        // copied into the work for the same reason.
        auto settled = std::make_shared<SettledCoins>();
        run(
            "coins " + coins.match, [&backend, coins, settled] { *settled = backend.settleMatch(coins); },
            [settled, done = std::move(done)] { done(*settled); });
    };
}

}  // namespace

// Member order matters, since destruction runs backwards: the device map goes before the services
// its clients refer to, and the backend goes before the store, signer and social network it was
// given.
struct EmbeddedHub::Impl {
    struct Clients {
        std::shared_ptr<EmbeddedBackendClient> backend;
        std::shared_ptr<EmbeddedRoomClient> rooms;
        std::shared_ptr<EmbeddedChatClient> chat;
        bool silent = false;  // its link is down: the service counts it away
    };

    // Hub time in seconds, starting at zero and moved only by advance().
    double time = 0;
    std::string databasePath;
    std::string outboxPath;
    std::unique_ptr<BackendStore> store;
    std::unique_ptr<TokenSigner> signer;
    EmbeddedSocialNetwork social;
    std::unique_ptr<BackendService> backend;
    std::unique_ptr<RoomService> rooms;
    std::unique_ptr<ChatService> chat;
    // Keyed by the device's address and not owning the device. The entry must go when the device
    // does, or a new device at the same address would be taken for the old one; HubLink sees to
    // that.
    std::map<platform::Device*, Clients> devices;
    // The clock and room settings are kept so that newRoomService can build further services like
    // the first.
    std::function<int64_t()> clock;
    RoomServiceConfig roomConfig;

    // Cuts off fractions of a millisecond: 1.5 seconds give 1500, and 0.0015 seconds give 1.
    int64_t nowMs() const { return static_cast<int64_t>(time * 1000.0); }
    void forget(platform::Device* device, bool deviceAlive);
};

// Drops a device's clients; an unknown device is ignored. With deviceAlive false the call comes
// from HubLink's destructor, while the device's state is being torn down, so the pointer serves as
// a map key only.
void EmbeddedHub::Impl::forget(platform::Device* device, bool deviceAlive) {
    const auto it = devices.find(device);
    if (it == devices.end()) return;
    if (deviceAlive) {
        platform::OnlineServices& s = platform::onlineServices(*device);
        // Clears the device's services only if they are still this hub's; something else may have
        // been connected to the device since.
        if (s.backend == it->second.backend.get()) s = {};
        device->global<HubLink>().deviceGone = nullptr;
    }
    devices.erase(it);  // the room and chat clients close their connections: the others hear them leave
}

// Builds the parts in the order they depend on each other: key, folder, store, signer, then the
// services. The first failure returns null with the reason in error.
std::unique_ptr<EmbeddedHub> EmbeddedHub::create(const HubConfig& config, std::string& error) {
    auto impl = std::make_unique<Impl>();
    std::optional<SigningSeed> seed;
    if (!config.signingKeyHex.empty()) {
        seed = parseSigningSeed(config.signingKeyHex);
        // A malformed key stops the start instead of falling back to the key file, which would
        // sign tokens with a key nobody configured.
        if (!seed) {
            error = "the hub's signing key setting must be 64 hex digits";
            return nullptr;
        }
    }
    if (!config.dataFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(config.dataFolder, ec);
        if (ec) {
            error = "cannot create the data folder " + config.dataFolder + ": " + ec.message();
            return nullptr;
        }
        const std::filesystem::path folder(config.dataFolder);
        // The folder holds password hashes, the custom ids that sign guests in and the signing key:
        // only its owner may read it, whatever the umask made of it.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                     ec);
        if (ec) {
            error = "cannot make the data folder " + config.dataFolder + " private (chmod 700): " + ec.message();
            return nullptr;
        }
        impl->databasePath = (folder / "backend.sqlite3").string();
        impl->outboxPath = (folder / "outbox.txt").string();
        // A key from the settings wins, and the key file is then neither read nor made.
        if (!seed) seed = loadOrCreateSigningSeed((folder / "service-signing.key").string(), error);
        if (!seed) return nullptr;
    }
    // Still without a seed only when there is neither a setting nor a data folder. Tokens signed
    // with this key do not verify in a later hub.
    if (!seed) seed = randomSigningSeed();
    // With the records stored elsewhere no SQLite file is prepared below, and databasePath()
    // reports empty.
    if (!config.storeLocation.empty()) impl->databasePath.clear();
    if (!impl->databasePath.empty()) {
        // SQLite gives its side files the database file's permissions: a new file starts private,
        // and one made by an older program is made so.
        const int fd = ::open(impl->databasePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Only the creation with its mode was wanted. A failed open is not reported here; opening
        // the store comes next and has its own error.
        if (fd >= 0) ::close(fd);
        makePrivate(impl->databasePath);
    }
    impl->store = BackendStore::open(config.storeLocation.empty() ? impl->databasePath : config.storeLocation, error);
    if (!impl->store) return nullptr;
    if (!config.dataFolder.empty()) {
        for (const char* side : {"-wal", "-shm"}) makePrivate(impl->databasePath + side);
        makePrivate(impl->outboxPath);
    }
    // The seed is set on every path that gets this far.
    impl->signer = std::make_unique<TokenSigner>(*seed);
    // Impl lives on the heap, so this pointer stays good when the unique_ptr is moved into the
    // hub.
    Impl* self = impl.get();
    std::function<int64_t()> clock = config.clock;
    // One clock for the backend, rooms and chat, so that a token is issued and checked against the
    // same time.
    if (!clock) clock = [self] { return self->nowMs(); };
    BackendConfig backendConfig;
    backendConfig.titleId = config.titleId;
    backendConfig.passwordStrength = config.passwordStrength;
    backendConfig.outboxPath = impl->outboxPath;
    backendConfig.newAccountId = config.newAccountId;
    backendConfig.storeFault = config.storeFault;
    backendConfig.log = config.backendLog;
    backendConfig.coins = config.coins;
    impl->backend = std::make_unique<BackendService>(*impl->store, *impl->signer, &impl->social, backendConfig, clock);
    RoomServiceConfig roomConfig;
    roomConfig.defaultBackgroundTimeout = config.defaultBackgroundTimeout;
    roomConfig.drawDice = config.drawDice;
    roomConfig.secretSeed = config.secretSeed;
    roomConfig.log = config.roomLog;
    // Needs the backend made above, because the settlement function captures a reference to it.
    roomConfig.settle = settlementBy(*impl->backend, config.backendWork);
    // Rooms and chat get the verifying half only; the signer itself goes to the backend.
    impl->rooms = std::make_unique<RoomService>(impl->signer->verifier(), clock, roomConfig);
    impl->clock = clock;
    impl->roomConfig = roomConfig;
    impl->chat = std::make_unique<ChatService>(impl->signer->verifier(), clock);
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<EmbeddedHub>(new EmbeddedHub(std::move(impl)));
}

EmbeddedHub::EmbeddedHub(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Takes the first entry again each round because forget() erases it. The devices are still alive
// here, so their service pointers are reset and their callbacks into this hub dropped.
EmbeddedHub::~EmbeddedHub() {
    while (!impl_->devices.empty()) impl_->forget(impl_->devices.begin()->first, true);
}

platform::OnlineServices EmbeddedHub::connectDevice(platform::Device& device) {
    // Inserts nothing when the device is known: a second connect skips the creation and puts the
    // same clients into the device's services again.
    auto [it, fresh] = impl_->devices.try_emplace(&device);
    if (fresh) {
        it->second.backend = std::make_shared<EmbeddedBackendClient>(*impl_->backend, device);
        it->second.rooms = std::make_shared<EmbeddedRoomClient>(*impl_->rooms, device);
        it->second.chat = std::make_shared<EmbeddedChatClient>(*impl_->chat, device);
        Impl* impl = impl_.get();
        platform::Device* d = &device;
        // The raw Impl pointer is good for as long as this callback is set, since the hub's
        // destructor clears it on each device it still serves.
        device.global<HubLink>().deviceGone = [impl, d] { impl->forget(d, false); };
    }
    // Plain pointers into the map's clients; they dangle once the device is disconnected.
    platform::OnlineServices s{it->second.backend.get(), it->second.rooms.get(), it->second.chat.get()};
    platform::onlineServices(device) = s;
    return s;
}

bool EmbeddedHub::setSilent(platform::Device& device, bool silent) {
    const auto it = impl_->devices.find(&device);
    if (it == impl_->devices.end()) return false;
    // Only noted here; the room service hears of it on the next advance().
    it->second.silent = silent;
    return true;
}

void EmbeddedHub::disconnectDevice(platform::Device& device) { impl_->forget(&device, true); }

// The order counts: pauses are reported first, so the step that follows already counts them, and
// the links are pumped last, against the room service's new time.
void EmbeddedHub::advance(double seconds) {
    // A zero or negative step moves no time but still reports pauses and pumps the links.
    if (seconds > 0) impl_->time += seconds;
    for (auto& [device, clients] : impl_->devices)
        impl_->rooms->setPaused(clients.rooms->connection(), device->applicationPaused() || clients.silent);
    impl_->rooms->advance(seconds > 0 ? seconds : 0);
    // In connection order, so that runs repeat.
    std::vector<EmbeddedRoomClient*> links;
    // The map is sorted by device address, which can differ from run to run, hence a list of its
    // own to sort.
    for (auto& [device, clients] : impl_->devices) links.push_back(clients.rooms.get());
    std::sort(links.begin(), links.end(), [](auto* a, auto* b) { return a->connection() < b->connection(); });
    for (EmbeddedRoomClient* c : links) c->pumpLink(impl_->rooms->now());
}

bool EmbeddedHub::setRoomLink(platform::Device& device, std::function<double()> delay) {
    const auto it = impl_->devices.find(&device);
    if (it == impl_->devices.end()) return false;
    it->second.rooms->setLink(std::move(delay));
    return true;
}

double EmbeddedHub::now() const { return impl_->time; }
BackendService& EmbeddedHub::backend() { return *impl_->backend; }
RoomService& EmbeddedHub::rooms() { return *impl_->rooms; }
// Copies the first service's settings and replaces the settlement only when work is given. The
// caller owns the result and must drop it before the hub, because its settlement and the default
// clock point into Impl.
std::unique_ptr<RoomService> EmbeddedHub::newRoomService(HubConfig::BackendWork work) const {
    RoomServiceConfig config = impl_->roomConfig;
    if (work) config.settle = settlementBy(*impl_->backend, std::move(work));
    return std::make_unique<RoomService>(impl_->signer->verifier(), impl_->clock, config);
}
ChatService& EmbeddedHub::chat() { return *impl_->chat; }
EmbeddedSocialNetwork& EmbeddedHub::socialNetwork() { return impl_->social; }
const std::string& EmbeddedHub::databasePath() const { return impl_->databasePath; }
std::string EmbeddedHub::storeDescription() const { return impl_->store->describe(); }
// Empty without a data folder.
const std::string& EmbeddedHub::outboxPath() const { return impl_->outboxPath; }

}  // namespace services
