// Fuzz target: the match and room event codec. Any event (code, content kind, bytes) is read as
// every message type; what decodes must have its code's content kind, re-encode to a form that
// decodes to the same message and is a fixed point; text payloads with ids re-encode to the very
// same bytes; a refused content leaves the receiver's message untouched.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

#include "fuzz/support/check.h"
#include "online/match/protocol/event_messages.h"

namespace {

using namespace protocol;
using platform::EventContent;

// The fields of each message struct, for comparing them (they declare no operator==) and filling them.
auto fields(DiceRoll& m) { return std::tie(m.dieValue, m.playerIndex); }
auto fields(PawnMove& m) { return std::tie(m.pawnIndex, m.playerIndex, m.dieValue); }
auto fields(PawnRemove& m) { return std::tie(m.playerIndex, m.pawnIndex); }
auto fields(BeginPrivateGame&) { return std::tuple<>(); }
auto fields(NextPlayerTurn& m) { return std::tie(m.playerIndex); }
auto fields(StartWithBots&) { return std::tuple<>(); }
auto fields(StartGame&) { return std::tuple<>(); }
auto fields(SendChatMessage& m) { return std::tie(m.phrase, m.senderId); }
auto fields(SendChatEmojiMessage& m) { return std::tie(m.emojiNumber, m.senderId); }
auto fields(AddFriend& m) { return std::tie(m.senderId, m.senderName, m.friendId); }
auto fields(FinishedGame& m) { return std::tie(m.playerId); }
auto fields(ReadyToPlay&) { return std::tuple<>(); }

template <class M>
bool same(M a, M b) {
    return fields(a) == fields(b);
}

// A message whose every field differs from anything a decode could give.
template <class M>
M sentinel() {
    M m;
    std::apply(
        [](auto&... f) {
            auto set = [](auto& x) {
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, int>)
                    x = -12345;
                else
                    x = "\x01sentinel";
            };
            (set(f), ...);
        },
        fields(m));
    return m;
}

// Messages whose fields are all texts carry them verbatim.
template <class M>
constexpr bool kVerbatim =
    std::is_same_v<M, SendChatMessage> || std::is_same_v<M, AddFriend> || std::is_same_v<M, FinishedGame>;

template <class M>
void check(const platform::RoomEvent& event) {
    M out = sentinel<M>();
    const M before = out;
    const bool codeMatches = event.code == codeOf(M::code);
    const bool ok = decode(event.content, out);
    const auto viaRead = read<M>(event);
    FUZZ_CHECK(viaRead.has_value() == (ok && codeMatches));
    if (!ok) {
        FUZZ_CHECK(same(out, before));
        return;
    }
    if (viaRead) FUZZ_CHECK(same(*viaRead, out));
    FUZZ_CHECK(expectedKind(codeOf(M::code)) == kindOf(event.content));

    const EventContent once = encode(out);
    M again = sentinel<M>();
    FUZZ_CHECK(decode(once, again));
    FUZZ_CHECK(same(again, out));
    FUZZ_CHECK(encode(again) == once);
    if constexpr (kVerbatim<M>) FUZZ_CHECK(once == event.content);
    if constexpr (std::is_same_v<M, SendChatEmojiMessage>) {
        const int shown = shownEmojiIndex(out.emojiNumber, 5);
        FUZZ_CHECK(shown >= 0 && shown < 5);
    }
}

}  // namespace

// Input: byte 0 the event code (its low bits pick one of the game's codes, so that they are met
// often), byte 1 the content kind, the rest the text or, for an integer, its first four bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static constexpr uint8_t codes[] = {50, 51, 52, 171, 172, 173, 174, 175, 176, 177, 178, 179};
    platform::RoomEvent event;
    event.code = data[0] < 0xf0 ? codes[data[0] % std::size(codes)] : data[0];
    const uint8_t* body = data + 2;
    const std::size_t bodySize = size - 2;
    switch (data[1] % 3) {
        case 0:
            break;
        case 1: {
            int32_t v = 0;
            std::memcpy(&v, body, std::min(bodySize, sizeof v));
            event.content = v;
            break;
        }
        default:
            event.content = std::string(reinterpret_cast<const char*>(body), bodySize);
            break;
    }
    check<DiceRoll>(event);
    check<PawnMove>(event);
    check<PawnRemove>(event);
    check<BeginPrivateGame>(event);
    check<NextPlayerTurn>(event);
    check<StartWithBots>(event);
    check<StartGame>(event);
    check<SendChatMessage>(event);
    check<SendChatEmojiMessage>(event);
    check<AddFriend>(event);
    check<FinishedGame>(event);
    check<ReadyToPlay>(event);
    return 0;
}
