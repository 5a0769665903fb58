// The social-account stand-in's log-in dialog.
#pragma once

namespace services {
class LocalSocialAccount;
}

namespace app {

// Opens the dialog over the current scene of the current device: the local identities as buttons,
// a field to create one by name, and cancel. It closes itself once the log-in is answered.
void presentSocialLogin(services::LocalSocialAccount& account);

}  // namespace app
