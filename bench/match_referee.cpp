// What refereeing costs the room service: the check of one match event (the dice, the turn and the
// board rules, bot turns included) and the memory one live match holds. The events are those of
// honest devices playing whole matches of two humans and two bots, with the service's dice and with
// the devices' own.
#include "rules/match_referee.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/rooms.h"
#include "rules/match_codes.h"
#include "services/rooms/room_referee.h"

namespace {

namespace codes = rules::codes;

// The arguments of one onEvent call apart from the room, so a recorded match can be replayed on a
// fresh table.
struct Sent {
    std::string sender;
    uint8_t code;
    platform::EventContent content;
};

struct Table {
    platform::RoomState room;
    std::unique_ptr<services::RoomReferee> referee;
};

// Recording and replay both build their table here from the same fixed values. A replay must pass
// the serviceDice its match was recorded with, or the recorded throws no longer fit the table's
// dice.
Table newTable(bool serviceDice = true) {
    Table t;
    t.referee = std::make_unique<services::RoomReferee>("bench-room", std::string(64, '7'), serviceDice);
    t.room.name = "bench-room";
    t.room.players = {{1, "A"}, {2, "B"}};
    std::string script;
    // Gives a hundred "1" entries, a semicolon, then a hundred "2.2" entries; the first of each
    // run goes without a comma.
    for (int i = 0; i < 100; ++i) script += (i ? ",1" : "1");
    script += ";";
    for (int i = 0; i < 100; ++i) script += (i ? ",2.2" : "2.2");
    t.room.customProperties = {{"fp", int32_t{0}},
                               {"bt", serviceDice ? t.referee->dice().withDrawnBotDice(script) : script}};
    t.referee->playerEntered("A");
    t.referee->playerEntered("B");
    return t;
}

// One whole match as honest devices send it, each event applied as it is made.
std::vector<Sent> honestMatch(unsigned seed, bool serviceDice = true) {
    Table t = newTable(serviceDice);
    std::mt19937 rng(seed);
    std::vector<Sent> out;
    auto send = [&](const std::string& who, uint8_t code, platform::EventContent content) {
        // Recorded before it is applied, so a refused event stays in the list too.
        out.push_back({who, code, content});
        return t.referee->onEvent(t.room, who, code, content).refusal.empty();
    };
    if (serviceDice) {
        send("A", codes::DiceSeed, std::string(32, 'a'));
        send("B", codes::DiceSeed, std::string(32, 'b'));
    }
    send("A", codes::MatchTerms, std::string("0;1;A,B,_BOT2,_BOT3"));
    send("B", codes::MatchTerms, std::string("0;1;A,B,_BOT2,_BOT3"));
    // In the order of the terms above, because current() is used as an index into this list: seat
    // 2 sends as "_BOT2".
    const std::vector<std::string> ids{"A", "B", "_BOT2", "_BOT3"};
    // Each pass asks the referee what is due and sends just that. The cap ends the loop even if
    // the match never does; the events so far are then returned.
    for (int guard = 0; guard < 4000; ++guard) {
        rules::MatchReferee* m = const_cast<rules::MatchReferee*>(t.referee->match());
        if (!m || m->over()) break;
        const int me = m->current();
        const std::string& id = ids[me];
        using Phase = rules::MatchReferee::Phase;
        if (m->due() == Phase::Throw) {
            // The count of throws already made picks the seat's coming throw. The devices' own
            // dice come from the seeded generator, so a seed repeats its match.
            const int v = serviceDice ? t.referee->dice().throwOf(id, t.referee->dice().throwsMade(id))
                                      : std::uniform_int_distribution<int>(1, 6)(rng);
            send(id, codes::DiceRoll, std::to_string(v) + ";" + std::to_string(me));
            if (m->due() == Phase::Move) {
                // Relies on a due move having at least one movable pawn, since the upper bound is
                // the size less one.
                const auto can = m->movablePawns();
                const int pawn = can[std::uniform_int_distribution<std::size_t>(0, can.size() - 1)(rng)];
                // Pawn 2 of seat 0 after a throw of 4 goes out as "2;0;4".
                send(id, codes::PawnMove, std::to_string(pawn) + ";" + std::to_string(me) + ";" + std::to_string(v));
            }
            continue;
        }
        if (m->due() == Phase::Finish) send(id, codes::FinishedGame, id);
        // Asked again because the finish just sent may have ended the match, which leaves no turn
        // to pass.
        if (!m->over()) send(id, codes::NextPlayerTurn, int32_t{me});
    }
    return out;
}

// range(0): 1 with the service's dice, 0 with the devices' own.
void BM_RefereeOneEvent(benchmark::State& state) {
    const bool serviceDice = state.range(0) != 0;
    std::vector<std::vector<Sent>> matches;
    std::size_t events = 0;
    for (unsigned s = 1; s <= 8; ++s) {
        matches.push_back(honestMatch(s, serviceDice));
        events += matches.back().size();
    }
    long long refused = 0;
    for (auto _ : state) {
        for (const auto& match : matches) {
            // The referee keeps the match's state, so each replay needs a new one; making it is
            // part of the measured time.
            Table t = newTable(serviceDice);
            for (const Sent& e : match)
                refused += !t.referee->onEvent(t.room, e.sender, e.code, e.content).refusal.empty();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(events));
    state.SetLabel(std::to_string(events / matches.size()) + " events a match, " +
                   std::to_string(refused / std::max<long long>(1, state.iterations())) + " refused");
}
BENCHMARK(BM_RefereeOneEvent)->Arg(1)->Arg(0);

// Heap bytes one live match holds once under way (its referee, board, dice and seeds).
void BM_MemoryPerLiveMatch(benchmark::State& state) {
    const std::vector<Sent> match = honestMatch(3);
    // Stopping halfway keeps the matches in play while their memory is read.
    const std::size_t firstHalf = match.size() / 2;
    double perMatch = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        std::vector<Table> tables;
        // Reserved at once so that the vector never regrows; its storage, one Table a match,
        // counts in the figure.
        tables.reserve(1000);
        for (int i = 0; i < 1000; ++i) {
            tables.push_back(newTable());
            Table& t = tables.back();
            for (std::size_t k = 0; k < firstHalf; ++k)
                t.referee->onEvent(t.room, match[k].sender, match[k].code, match[k].content);
        }
        perMatch = static_cast<double>(mallinfo2().uordblks - before) / 1000.0;
        benchmark::DoNotOptimize(tables.data());
    }
    state.counters["bytes_per_match"] = perMatch;
}
BENCHMARK(BM_MemoryPerLiveMatch)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
