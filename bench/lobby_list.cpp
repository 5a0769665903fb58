// The lobby's list of a big server: the shared list made again after one room changed, the other
// nodes' listings read back, and one lobby member's change notice, for 1000 and 10 000 rooms. The
// counters say how many bytes the whole list and a one-room change take on the wire (the cap of one
// notice is 512 KiB).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "server/room_list_feed.h"
#include "server/session.h"
#include "server/shared_lobby.h"

namespace {

services::RoomSummary room(int i, int players) {
    services::RoomSummary r;
    r.name = "room-" + std::to_string(100000 + i);
    r.scope = "ludo-1.0";
    r.players = players;
    r.maxPlayers = 4;
    r.listedProperties = {{"pc", int32_t(4)}};
    return r;
}

void filled(server::SharedLobby& lobby, int rooms) {
    for (int i = 0; i < rooms; ++i) lobby.changed(room(i, 1 + i % 3));
}

void BM_SharedListAfterAChange(benchmark::State& state) {
    server::SharedLobby lobby;
    const int rooms = static_cast<int>(state.range(0));
    filled(lobby, rooms);
    int i = 0;
    for (auto _ : state) {
        lobby.changed(room(i % rooms, 1 + (i / rooms) % 4));
        benchmark::DoNotOptimize(lobby.list("ludo-1.0"));
        ++i;
    }
}
BENCHMARK(BM_SharedListAfterAChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_OtherNodesListingsRead(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    std::map<std::string, std::string> listings;
    for (int i = 0; i < rooms; ++i) {
        const auto r = room(i, 1);
        listings[r.name] = server::SharedLobby::encode(
            {"10.0.0.2:7000", r.scope, {r.name, r.players, r.maxPlayers, true, r.listedProperties}});
    }
    server::SharedLobby lobby;
    int i = 0;
    std::size_t bytes = 0;
    for (const auto& [name, text] : listings) bytes += name.size() + text.size();
    for (auto _ : state) {
        // One room of another node changed since the last read.
        const auto r = room(i % rooms, 2 + i % 2);
        listings[r.name] = server::SharedLobby::encode(
            {"10.0.0.2:7000", r.scope, {r.name, r.players, r.maxPlayers, true, r.listedProperties}});
        lobby.othersListed(listings, "10.0.0.1:7000");
        benchmark::DoNotOptimize(lobby.list("ludo-1.0"));
        ++i;
    }
    state.counters["directory_bytes"] = double(bytes);
}
BENCHMARK(BM_OtherNodesListingsRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ALobbyMembersChangeNotice(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    server::SharedLobby lobby;
    filled(lobby, rooms);
    std::size_t pushed = 0, whole = 0;
    server::Session member("s", "x", [](server::Session&) {});
    server::RoomListFeed feed({0, 512 * 1024}, [](const std::string&) {});
    feed.share(&lobby, [](server::Session&) { return std::string("ludo-1.0"); });
    feed.entered(member);
    feed.listed(member, nullptr);
    whole = member.stream().bytes();
    int i = 0;
    for (auto _ : state) {
        lobby.changed(room(i % rooms, 1 + (i / rooms + 1) % 4));
        const std::size_t before = member.stream().bytes();
        feed.listed(member, nullptr);
        pushed = std::max(pushed, member.stream().bytes() - before);
        member.stream().acknowledge(member.stream().sent());
        ++i;
    }
    state.counters["whole_list_bytes"] = double(whole);
    state.counters["change_bytes_most"] = double(pushed);
}
BENCHMARK(BM_ALobbyMembersChangeNotice)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
