// The social-account stand-in's invitation dialog.
#pragma once

namespace services {
class LocalSocialAccount;
}

namespace app {

// Opens the dialog over the current scene of the current device: the recipients, the message, send
// and cancel. It closes itself once the invitation is answered.
void presentSocialInvite(services::LocalSocialAccount& account);

}  // namespace app
