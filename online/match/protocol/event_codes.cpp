// The content kind each event code carries.
#include "online/match/protocol/event_codes.h"

#include <array>
#include <utility>

namespace protocol {

namespace {
// Holds the table that ties each event code to one content kind, and the two lookups around it.
// Comparing kindOf for received content with expectedKind for its code tells whether the two fit.
// A new code needs a row here and a larger array size: too small a size fails to compile, too
// large a one adds a zero-filled row that makes code 0 known.
constexpr std::array<std::pair<uint8_t, ContentKind>, 20> kKinds{{
    {codeOf(EnumGame::DiceRoll), ContentKind::Text},
    {codeOf(EnumGame::PawnMove), ContentKind::Text},
    {codeOf(EnumGame::PawnRemove), ContentKind::Text},
    {codeOf(EnumPhoton::BeginPrivateGame), ContentKind::Nothing},
    {codeOf(EnumPhoton::NextPlayerTurn), ContentKind::Integer},
    {codeOf(EnumPhoton::StartWithBots), ContentKind::Nothing},
    {codeOf(EnumPhoton::StartGame), ContentKind::Nothing},
    {codeOf(EnumPhoton::SendChatMessage), ContentKind::Text},
    {codeOf(EnumPhoton::SendChatEmojiMessage), ContentKind::Text},
    {codeOf(EnumPhoton::AddFriend), ContentKind::Text},
    {codeOf(EnumPhoton::FinishedGame), ContentKind::Text},
    {codeOf(EnumPhoton::ReadyToPlay), ContentKind::Integer},
    {codeOf(EnumPhoton::DiceSeed), ContentKind::Text},
    {codeOf(EnumPhoton::DrawThrow), ContentKind::Integer},
    {codeOf(EnumPhoton::ThrowDrawn), ContentKind::Text},
    {codeOf(EnumPhoton::DiceReveal), ContentKind::Text},
    {codeOf(EnumPhoton::EventRefused), ContentKind::Text},
    {codeOf(EnumPhoton::MatchTerms), ContentKind::Text},
    {codeOf(EnumPhoton::CoinsSettled), ContentKind::Text},
    {codeOf(EnumPhoton::FinishPlace), ContentKind::Integer},
}};
}  // namespace

// Content that is neither integer nor text must be the empty alternative, hence the plain
// fall-through.
ContentKind kindOf(const platform::EventContent& content) {
    if (std::holds_alternative<int32_t>(content)) return ContentKind::Integer;
    if (std::holds_alternative<std::string>(content)) return ContentKind::Text;
    return ContentKind::Nothing;
}

// No value means an unknown code, which differs from Nothing: 171 gives Nothing, 60 gives no
// value.
std::optional<ContentKind> expectedKind(uint8_t code) {
    for (const auto& [c, kind] : kKinds)
        if (c == code) return kind;
    return std::nullopt;
}

}  // namespace protocol
