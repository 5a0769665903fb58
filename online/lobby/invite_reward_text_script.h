// InviteRewardTextScript: the label that advertises the reward for inviting a friend.
#pragma once

#include "platform/script.h"

class InviteRewardTextScript : public platform::Script {
    LUDO_SCRIPT(InviteRewardTextScript)
public:
    static void describe(platform::ClassBuilder<InviteRewardTextScript>&) {}
    void start() override;
};
