// MyGameType and MyGameMode: what kind of online game is being set up. Stored as their integers;
// their member names travel inside the quick-game room property "m", so the spelling is wire format.
#pragma once

#include <optional>
#include <string_view>

enum class MyGameType { TwoPlayer = 0, FourPlayer = 1, Private = 2 };
enum class MyGameMode { Classic = 0, Master = 1, Quick = 2 };

// The member name exactly as spelled above ("TwoPlayer", "Classic").
std::string_view toString(MyGameType type);
std::string_view toString(MyGameMode mode);

// The member with that exact name (case included), or none.
std::optional<MyGameType> myGameTypeFromName(std::string_view name);
std::optional<MyGameMode> myGameModeFromName(std::string_view name);
