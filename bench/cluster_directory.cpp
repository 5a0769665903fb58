// The cluster directory's round trips through a local Redis (a throw-away one of scripts/test-redis,
// on a Unix socket): the seat claim a quick-game join makes, a private code's reservation, a node's
// liveness refresh and the visible list of 1000 rooms. LUDO_BENCH_REDIS=unix:/PATH or redis://HOST:PORT
// measures another Redis instead.
#include "server/cluster/cluster_directory.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace server::cluster;

namespace {

// Times single directory operations against a Redis that the first benchmark to run brings up and
// all later ones share. The address comes from the environment or from a server started by a
// script, whose state directory carries the process id so that parallel runs do not collide. When
// no address can be had, ok stays false and each benchmark skips itself with an error. The
// destructor, run at program exit, stops the server and deletes its directory, but leaves a Redis
// named by the environment alone.
struct LocalRedis {
    std::string state;
    RedisAddress address;
    bool ok = false;

    LocalRedis() {
        std::string text;
        if (const char* given = std::getenv("LUDO_BENCH_REDIS")) {
            text = given;
        } else {
            state = "/tmp/ludo-bench-redis-" + std::to_string(getpid());
            std::string start = std::string(LUDO_SOURCE_DIR) + "/scripts/test-redis start " + state + " >/dev/null";
            if (std::system(start.c_str()) != 0) return;
            std::ifstream in(state + "/address");
            std::getline(in, text);
        }
        std::string error;
        ok = parseRedisAddress(text, address, error);
    }
    ~LocalRedis() {
        if (state.empty()) return;
        std::string stop = std::string(LUDO_SOURCE_DIR) + "/scripts/test-redis stop " + state + " && rm -rf " + state;
        if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "could not stop the benchmark's Redis\n");
    }
};

// A function-local static: the server starts at the first call, not at program load, and is
// stopped at exit.
LocalRedis& redis() {
    static LocalRedis r;
    return r;
}

// Gives a directory that has already announced itself, or null if that failed. Each benchmark
// passes a prefix of its own.
std::unique_ptr<ClusterDirectory> node(const std::string& id, const std::string& prefix) {
    auto d = std::make_unique<ClusterDirectory>(redis().address, NodeIdentity{id, id + ":7450"},
                                                std::chrono::seconds(30), prefix);
    std::string error;
    if (!d->announce(error)) return nullptr;
    return d;
}

// A join that finds a free seat: each claim is answered by a room that another node opened.
void BM_ClaimSeat(benchmark::State& state) {
    if (!redis().ok) return state.SkipWithError("no Redis (install redis-server)");
    auto a = node("a", "bench-claim:");
    auto b = node("b", "bench-claim:");
    std::string error;
    int room = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Opening the room is setup, so the clock is paused around it. A new room id each time
        // gives every claim a freshly opened room.
        a->openRoom("m2-500", "r" + std::to_string(room++), 1, 4, error);
        state.ResumeTiming();
        benchmark::DoNotOptimize(b->claimSeat("m2-500", error));
    }
    a->withdraw(error);
}
BENCHMARK(BM_ClaimSeat)->Unit(benchmark::kMicrosecond);

void BM_ReserveAndReleaseCode(benchmark::State& state) {
    if (!redis().ok) return state.SkipWithError("no Redis (install redis-server)");
    auto a = node("a", "bench-code:");
    std::string error;
    // The timing covers both calls. Releasing inside the loop lets the next iteration reserve the
    // same code again.
    for (auto _ : state) {
        a->reserveCode("12345678", error);
        a->releaseCode("12345678", error);
    }
    a->withdraw(error);
}
BENCHMARK(BM_ReserveAndReleaseCode)->Unit(benchmark::kMicrosecond);

void BM_Announce(benchmark::State& state) {
    if (!redis().ok) return state.SkipWithError("no Redis (install redis-server)");
    auto a = node("a", "bench-announce:");
    std::string error;
    // node() has already announced once, so the loop times repeated announcements, not the first.
    for (auto _ : state) a->announce(error);
    a->withdraw(error);
}
BENCHMARK(BM_Announce)->Unit(benchmark::kMicrosecond);

void BM_ListedRooms1000(benchmark::State& state) {
    if (!redis().ok) return state.SkipWithError("no Redis (install redis-server)");
    auto a = node("a", "bench-list:");
    std::string error;
    // The rooms are listed once, before the clock starts; only reading the full list back is
    // timed.
    for (int i = 0; i < 1000; ++i) a->listRoom("room-" + std::to_string(i), "{\"m\":\"m4-500\",\"code\":\"0\"}", error);
    for (auto _ : state) benchmark::DoNotOptimize(a->listedRooms(error));
    a->withdraw(error);
}
BENCHMARK(BM_ListedRooms1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
