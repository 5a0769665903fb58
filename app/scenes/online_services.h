// Where the start scene gets its outside services from: the front end (window, headless cluster,
// tests) installs a provider per device, and the scene asks for them while it is built.
#pragma once

#include <functional>

namespace platform {
class Device;
}
namespace services {
class LocalSocialAccount;
}

namespace app {

using OnlineServicesProvider = std::function<void(platform::Device&)>;

// The provider of that device (empty: none; sign-in then meets no backend and says so).
void setOnlineServicesProvider(platform::Device& device, OnlineServicesProvider provider);
// Runs the device's provider, if any. Providers install each client once, so calling again is harmless.
void ensureOnlineServices(platform::Device& device);

// Until the start-up session owns the services: an embedded hub in "hub" of the device's data
// folder (made on the start scene's first request, kept with the device), the social-account
// stand-in with its dialog, picture download, analytics and the share stand-in.
void useEmbeddedServices(platform::Device& device);

// Opens the social-account stand-in's log-in dialog over the current scene (the stand-in's
// presentLogin hook; the front ends set it).
void presentSocialLogin(services::LocalSocialAccount& account);

}  // namespace app
