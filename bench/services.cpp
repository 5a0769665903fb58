// Benchmarks of the embedded services: event relay of the room service at 250 rooms of four
// players, record writes and reads on SQLite, and the memory one room takes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/device.h"
#include "platform/rooms.h"
#include "services/backend/backend_service.h"
#include "services/hub/embedded_hub.h"
#include "services/rooms/room_service.h"

namespace {

// Heap bytes in use (glibc's count of allocated chunks).
long long heapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

// The same title id goes into the hub's configuration and into each login below, so the two agree.
constexpr const char* kTitle = "BENCH";
constexpr const char* kApp = "bench-rooms";
constexpr float kFrame = 1.0f / 30.0f;

// Creates the hub the benchmarks run against. A failed creation ends the whole process, so callers
// use the result without a null check.
std::unique_ptr<services::EmbeddedHub> makeHub(const std::string& folder) {
    services::HubConfig config;
    config.dataFolder = folder;
    config.titleId = kTitle;
    config.passwordStrength = services::PasswordHashStrength::Minimum;
    std::string error;
    auto hub = services::EmbeddedHub::create(config, error);
    if (!hub) std::abort();
    return hub;
}

// Holds pointers to the benchmark's own frame counter and delay list. Both must be set before the
// first event arrives, as onEvent does not test them. Content 7 read while the counter stands at 8
// records a delay of 1.
struct DelayRecorder : platform::RoomListener {
    const int* frame = nullptr;
    std::vector<int>* delays = nullptr;
    void onEvent(const platform::RoomEvent& e) override { delays->push_back(*frame - std::get<int32_t>(e.content)); }
};

// Each frame every one of the 1000 players raises one event; the three others of its room receive it.
void BM_RoomEventRelay250Rooms(benchmark::State& state) {
    constexpr int rooms = 250, seats = 4;
    auto hub = makeHub("");
    std::vector<std::unique_ptr<platform::Device>> devices;
    std::vector<std::unique_ptr<DelayRecorder>> recorders;
    std::vector<int> delays;
    int frame = 0;
    // `frame` numbers the steps: an event raised after step N carries N and, delivered in the
    // next step's callbacks, shows a delay of one frame.
    auto stepAll = [&] {
        // Counted up before the devices step. Done after the loop, an event raised one step
        // earlier would show a delay of 0 instead of 1.
        ++frame;
        for (auto& d : devices) d->step(kFrame);
        hub->advance(kFrame);
    };
    // Devices come in blocks of four: i = 4 creates "room1", and 5, 6 and 7 join it. The creator's
    // request thus goes out ahead of the joiners'.
    for (int i = 0; i < rooms * seats; ++i) {
        platform::DeviceConfig config;
        config.name = "d" + std::to_string(i);
        config.seed = static_cast<uint64_t>(i + 1);
        devices.push_back(std::make_unique<platform::Device>(config));
        const auto s = hub->connectDevice(*devices.back());
        // This login, made directly on the hub, returns the ticket and player id needed for the
        // room token below. The next line signs the device's own client in under the same custom
        // id and takes no callback.
        auto login = hub->backend().loginWithCustomId(kTitle, "bench-" + std::to_string(i), true);
        s.backend->loginWithCustomId(kTitle, "bench-" + std::to_string(i), true, nullptr);
        const std::string token = hub->backend().getRoomServiceToken(login.ticket, kApp).token;
        platform::RoomConnectSettings settings;
        settings.appId = kApp;
        settings.userId = login.result.playFabId;
        settings.authParameters = {{"username", settings.userId}, {"Token", token}};
        s.rooms->connect(settings);
        const std::string room = "room" + std::to_string(i / seats);
        if (i % seats == 0) {
            platform::RoomOptions options;
            options.maxPlayers = seats;
            s.rooms->createRoom(room, options);
        } else {
            s.rooms->joinRoom(room);
        }
        auto rec = std::make_unique<DelayRecorder>();
        rec->frame = &frame;
        rec->delays = &delays;
        // The listener is registered by raw pointer. Moving the unique_ptr into the vector leaves
        // the recorder at its heap address, so the pointer stays valid while the vector grows.
        s.rooms->addListener(rec.get());
        recorders.push_back(std::move(rec));
    }
    // One untimed step before measuring, so `frame` is 1 when the first timed events are raised.
    stepAll();
    // Room for 64 frames of full relay: 1000 players times 3 receivers is 3000 entries a frame,
    // 192000 in all. This keeps reallocation out of the early timed frames.
    delays.reserve(static_cast<std::size_t>(rooms * seats * (seats - 1)) * 64);
    int64_t delivered = 0;
    for (auto _ : state) {
        // All players raise before anything steps, so the events of one pass carry the same
        // number. The content must be an int32_t, because the recorder reads it back with
        // std::get<int32_t>.
        for (auto& d : devices) platform::onlineServices(*d).rooms->raiseEvent(50, int32_t{frame});
        // Comparing sizes around the step counts just the events this pass delivered. With full
        // relay the difference is 3000.
        const std::size_t before = delays.size();
        stepAll();
        delivered += static_cast<int64_t>(delays.size() - before);
    }
    // Sorting lets the percentiles be read by index: of 3000 delays the median is entry 1500 and
    // the 99th percentile entry 2970. An empty list reports -1.
    std::sort(delays.begin(), delays.end());
    state.counters["events_relayed_per_s"] =
        benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
    state.counters["delay_median_frames"] = delays.empty() ? -1 : delays[delays.size() / 2];
    state.counters["delay_p99_frames"] = delays.empty() ? -1 : delays[delays.size() * 99 / 100];
    state.counters["events_per_frame"] =
        static_cast<double>(delivered) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
// Wall time is also what the rate counter is divided by, so events_relayed_per_s is per real
// second, not per CPU second.
BENCHMARK(BM_RoomEventRelay250Rooms)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A hub on its own disk folder with one signed-in player, whose ticket the benchmarks pass to the
// backend calls. The process id in the folder name keeps simultaneous runs apart, and leftovers
// under that name are removed before the hub opens.
struct BackendFixture {
    std::filesystem::path folder;
    std::unique_ptr<services::EmbeddedHub> hub;
    std::string ticket;
    BackendFixture() {
        folder = std::filesystem::temp_directory_path() / ("ludo-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        hub = makeHub(folder.string());
        ticket = hub->backend().loginWithCustomId(kTitle, "writer", true).ticket;
    }
    ~BackendFixture() {
        // The hub must go before its folder is deleted. Members are destroyed after this body has
        // run, so without the reset the hub would still be open on files being removed.
        hub.reset();
        std::filesystem::remove_all(folder);
    }
};

// The device's record write of a match's finish: three keys, synchronous to disk (WAL, FULL).
void BM_RecordWrite(benchmark::State& state) {
    BackendFixture f;
    int n = 0;
    for (auto _ : state) {
        // A new value each pass, so no write repeats what is already stored.
        const std::string v = std::to_string(++n);
        const auto s =
            f.hub->backend().updateUserData(f.ticket, {{"GamesPlayed", v}, {"TotalEarnings", v}, {"TwoPlayerWins", v}},
                                            platform::UserDataPermission::Public);
        if (!s.ok()) state.SkipWithError(s.message.c_str());
    }
    state.counters["writes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time matters here: waiting for the disk uses hardly any CPU time, and a CPU-based rate
// would leave that wait out.
BENCHMARK(BM_RecordWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One coin transaction (a video reward): the account locked, the ledger row, the new balance, in one
// transaction synchronous to disk.
void BM_CoinTransaction(benchmark::State& state) {
    BackendFixture f;
    for (auto _ : state) {
        const auto r = f.hub->backend().coinTransaction(f.ticket, {platform::CoinTransaction::VideoReward, 0, {}});
        if (!r.status.ok()) state.SkipWithError(r.status.message.c_str());
    }
    state.counters["transactions_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CoinTransaction)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reading a whole record of the game's fourteen keys ("Coins" the start grant's).
void BM_RecordRead(benchmark::State& state) {
    BackendFixture f;
    platform::UserData record;
    // Thirteen keys are written here, each with a seven-byte value. The write happens once, before
    // the timed loop.
    for (const char* k :
         {"TitleFirstLogin", "TotalEarnings", "GamesPlayed", "TwoPlayerWins", "FourPlayerWins", "AvatarIndex", "Chats",
          "Emoji", "FortuneWheelLastFreeTime", "PlayerName", "LoggedType", "FacebookID", "PlayerAvatarUrl"})
        record[k] = "1234567";
    f.hub->backend().updateUserData(f.ticket, record, platform::UserDataPermission::Public);
    for (auto _ : state) {
        auto r = f.hub->backend().getUserData(f.ticket, "");
        benchmark::DoNotOptimize(r);
    }
    state.counters["reads_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Drops each notice on arrival, so delivered notices do not pile up and count as room memory.
struct NullSink : services::RoomSink {
    void deliver(services::RoomNotice) override {}
};

// Heap bytes one quick-game room of four players holds in the room service (with its bot script).
void BM_RoomMemory(benchmark::State& state) {
    services::TokenSigner signer(services::randomSigningSeed());
    // The service's clock reads this variable, which stays 0, so no time passes for the service
    // during the run.
    int64_t now = 0;
    long long perRoom = 0;
    for (auto _ : state) {
        services::RoomService service(signer.verifier(), [&] { return now; });
        NullSink sink;
        std::vector<services::ConnectionId> ids;
        for (int i = 0; i < 400; ++i) {
            // Ten digits for each i give names of 16 characters throughout, so the players'
            // strings are of equal size.
            const std::string user = "PLAYER" + std::to_string(1000000000 + i);
            platform::RoomConnectSettings s;
            s.appId = kApp;
            s.userId = user;
            s.authParameters = {{"username", user}, {"Token", signer.issue({"rooms", user, kApp, 0, 1000000})}};
            ids.push_back(service.open(&sink));
            service.connect(ids.back(), s);
        }
        // Builds two lists of 100 values split by a semicolon: "1" and 99 times ",4", then "2.0"
        // and 99 times ",2.25". That makes 199 + 4 + 495 = 698 characters stored with a room.
        std::string bot = "1";
        for (int i = 1; i < 100; ++i) bot += ",4";
        bot += ";2.0";
        for (int i = 1; i < 100; ++i) bot += ",2.25";
        // Read after the 400 connections and the script string exist, so their memory is not
        // charged to the rooms.
        const long long before = heapInUse();
        // Room r uses connections r * 4 to r * 4 + 3: for r = 2, number 8 creates and 9, 10 and 11
        // join. The options object is gone again at the end of each pass, before the second heap
        // reading.
        for (int r = 0; r < 100; ++r) {
            platform::RoomOptions o;
            o.customProperties = {{"m", std::string("ClassicFourPlayer500")}, {"bt", bot}, {"fp", int32_t{2}}};
            o.lobbyProperties = {"m", "v"};
            service.createRoom(ids[static_cast<std::size_t>(r * 4)], "", o);
            for (int k = 1; k < 4; ++k)
                service.joinRandomRoom(ids[static_cast<std::size_t>(r * 4 + k)],
                                       {{"m", std::string("ClassicFourPlayer500")}});
        }
        perRoom = (heapInUse() - before) / 100;
        // The figure above divides by 100, so it means bytes per room only if exactly 100 rooms
        // exist.
        if (service.roomCount() != 100) state.SkipWithError("rooms did not fill as expected");
    }
    state.counters["bytes_per_room"] = static_cast<double>(perRoom);
}
// The result is a heap figure, not a time, so a few fixed passes are enough. The counter reports
// the last one.
BENCHMARK(BM_RoomMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
