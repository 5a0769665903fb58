// The member names of MyGameType and MyGameMode, which the room property "m" is built from.
#include "online/lobby/game_choice.h"

#include <array>
#include <utility>

namespace {
// Converts the two game-choice enums to their names and back. One table for each enum serves both
// directions through the templates below, so a name that is written can also be read back. A new
// enum member needs a row here and a larger array size.
constexpr std::array<std::pair<MyGameType, std::string_view>, 3> kTypeNames{{
    {MyGameType::TwoPlayer, "TwoPlayer"},
    {MyGameType::FourPlayer, "FourPlayer"},
    {MyGameType::Private, "Private"},
}};
constexpr std::array<std::pair<MyGameMode, std::string_view>, 3> kModeNames{{
    {MyGameMode::Classic, "Classic"},
    {MyGameMode::Master, "Master"},
    {MyGameMode::Quick, "Quick"},
}};

template <class E, std::size_t N>
std::string_view nameIn(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
    for (const auto& [e, n] : table)
        if (e == value) return n;
    // Reached for a value without a row, such as static_cast<MyGameMode>(7). The other results
    // view string literals, so callers may keep them.
    return "";
}
template <class E, std::size_t N>
std::optional<E> valueIn(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name) {
    for (const auto& [e, n] : table)
        if (n == name) return e;
    return std::nullopt;
}
}  // namespace

std::string_view toString(MyGameType type) { return nameIn(kTypeNames, type); }
std::string_view toString(MyGameMode mode) { return nameIn(kModeNames, mode); }
std::optional<MyGameType> myGameTypeFromName(std::string_view name) { return valueIn(kTypeNames, name); }
std::optional<MyGameMode> myGameModeFromName(std::string_view name) { return valueIn(kModeNames, name); }
