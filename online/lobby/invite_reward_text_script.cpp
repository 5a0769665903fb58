// The invitation reward label.
#include "online/lobby/invite_reward_text_script.h"

#include "online/lobby/static_strings.h"
#include "platform/widgets.h"

// Fills the label on its own object once at start with the configured invitation reward, and does
// nothing if the object has no text.
void InviteRewardTextScript::start() {
    if (auto* t = gameObject().get<platform::Text>())
        t->text = "Earn " + std::to_string(StaticStrings::rewardCoinsForFriendInvite()) + " coins";
}

LUDO_REGISTER_SCRIPT(InviteRewardTextScript)
