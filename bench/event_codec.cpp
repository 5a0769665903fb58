// Cost of the match event codec and of the bot script, which every device reads on entering a room.
#include <benchmark/benchmark.h>

#include "online/match/protocol/bot_script.h"
#include "online/match/protocol/event_messages.h"
#include "platform/random.h"

namespace {

// Times the decoding of two room events and both directions of the bot script. The read benchmarks
// prepare their input before the loop, the events through eventOf, so only decoding is measured.
// DoNotOptimize keeps the compiler from dropping results that nothing else uses.
platform::RoomEvent eventOf(uint8_t code, std::string text) {
    platform::RoomEvent e;
    e.code = code;
    e.content = std::move(text);
    return e;
}

void BM_ReadPawnMove(benchmark::State& state) {
    const platform::RoomEvent e = eventOf(protocol::codeOf(EnumGame::PawnMove), "3;1;6");
    for (auto _ : state) benchmark::DoNotOptimize(protocol::read<protocol::PawnMove>(e));
}
BENCHMARK(BM_ReadPawnMove);

void BM_ReadAddFriend(benchmark::State& state) {
    const platform::RoomEvent e =
        eventOf(protocol::codeOf(EnumPhoton::AddFriend), "8F3A1C2D9E0B7A65;Ann;the;Great;5D2C9B8A7F6E1D0C");
    for (auto _ : state) benchmark::DoNotOptimize(protocol::read<protocol::AddFriend>(e));
}
BENCHMARK(BM_ReadAddFriend);

void BM_WriteBotScript(benchmark::State& state) {
    // Seeded once with a fixed value before the loop, so each run starts from the same state and
    // seeding is not timed.
    platform::RandomSource random(1);
    for (auto _ : state) benchmark::DoNotOptimize(protocol::generateBotScript(random, 20));
}
BENCHMARK(BM_WriteBotScript);

void BM_ReadBotScript(benchmark::State& state) {
    platform::RandomSource random(1);
    const std::string text = protocol::generateBotScript(random, 20);
    // Puts the script's length beside the time, so a change in cost can be told from a change in
    // size.
    state.SetLabel(std::to_string(text.size()) + " bytes");
    for (auto _ : state) benchmark::DoNotOptimize(protocol::readBotScript(text));
}
BENCHMARK(BM_ReadBotScript);

}  // namespace

BENCHMARK_MAIN();
