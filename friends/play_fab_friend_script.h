// PlayFabFriendScript: the script on a backend friend's row: its id and its online mark.
#pragma once

#include <string>

#include "platform/script.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

class PlayFabFriendScript : public platform::Script {
    LUDO_SCRIPT(PlayFabFriendScript)
public:
    static void describe(platform::ClassBuilder<PlayFabFriendScript>& b);

    std::string playfabID;
    platform::Image* statusIndicator = nullptr;
    platform::Text* statusIndicatorText = nullptr;

    // 0 shows "Offline" in red, 2 "Online" in green; any other code changes nothing.
    void showStatus(int status);
};
