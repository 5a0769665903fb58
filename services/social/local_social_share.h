// The local stand-in for the social network's link-share dialog: records each share in the data
// folder and reports it as posted.
#pragma once

#include <string>

#include "platform/social_share.h"

namespace services {

// Each share is appended as a JSON line {"address", "title"} to "shares.jsonl" in the data folder,
// and `done` runs between frames. A share the record cannot be written for fails with that error,
// so a caller never pays for a share that left no trace. An address that is not http(s) is refused.
class LocalSocialShare : public platform::SocialShare {
public:
    explicit LocalSocialShare(platform::Device& device) : device_(device) {}
    void shareLink(const std::string& address, const std::string& title,
                   std::function<void(const platform::ShareLinkResult&)> done) override;

private:
    platform::Device& device_;
};

// Makes the stand-in for the device, owned by the device, and installs it as its share dialog.
LocalSocialShare& installLocalSocialShare(platform::Device& device);

}  // namespace services
