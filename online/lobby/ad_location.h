// AdLocation: where in the app an advertisement is asked for. Stored as its integer.
#pragma once

enum class AdLocation {
    GameStart = 0,
    GameOver = 1,
    LevelComplete = 2,
    Pause = 3,
    FacebookFriends = 4,
    GameFinishWindow = 5,
    StoreWindow = 6,
    GamePropertiesWindow = 7,
};
