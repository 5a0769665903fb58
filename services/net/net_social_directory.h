// The social stand-in's directory when the backend is a ludo-server: the server's social network is
// the identity provider and issues every access token; the device lists and reuses only the
// identities it was issued (kept in its secret storage), so naming someone else's identity signs
// nobody in as them.
#pragma once

#include <memory>

#include "services/social/social_directory.h"

namespace platform {
class Device;
}

namespace services::net {

class NetBackendClient;

// The directory of `device`, whose network backend client asks the server for new identities.
std::unique_ptr<SocialDirectory> makeServerSocialDirectory(platform::Device& device, NetBackendClient& backend);

}  // namespace services::net
