// PlayFabFriendScript: the row's online mark.
#include "friends/play_fab_friend_script.h"

#include "platform/widgets.h"

void PlayFabFriendScript::describe(platform::ClassBuilder<PlayFabFriendScript>& b) {
    b.field("playfabID", &PlayFabFriendScript::playfabID)
        .field("statusIndicator", &PlayFabFriendScript::statusIndicator)
        .field("statusIndicatorText", &PlayFabFriendScript::statusIndicatorText);
}

// Picks the colour and label first, then applies them to whichever of the two widgets is set, so a
// row with only one still updates.
void PlayFabFriendScript::showStatus(int status) {
    platform::Color colour;
    const char* text = nullptr;
    if (status == 0) {
        colour = platform::Color::rgb(0xe53935);
        text = "Offline";
    } else if (status == 2) {
        colour = platform::Color::rgb(0x2eaa4a);
        text = "Online";
    } else {
        // Leaves while text is still null, so the label below is never assigned a null pointer.
        return;
    }
    if (statusIndicator) {
        statusIndicator->color = colour;
        // An indicator that starts inactive appears with the first 0 or 2; nothing here hides it
        // again.
        statusIndicator->gameObject().setActive(true);
    }
    if (statusIndicatorText) {
        statusIndicatorText->text = text;
        statusIndicatorText->color = colour;
    }
}

LUDO_REGISTER_SCRIPT(PlayFabFriendScript)
