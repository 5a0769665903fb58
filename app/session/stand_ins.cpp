// The list of local stand-ins every device of a session gets.
#include "app/session/stand_ins.h"

#include "ads/ad_settings.h"
#include "app/scenes/extras_scene_parts.h"
#include "services/analytics/local_analytics.h"
#include "services/social/local_social_share.h"
#include "services/video_ads/local_video_ads.h"

namespace app {

void installStandIns(platform::Device& device, bool adFrequencyCap) {
    services::installLocalAnalytics(device);
    services::installLocalSocialShare(device);
    services::installLocalVideoAds(device).serviceId = [&device] { return ads::adSettings(device).videoAdServiceId; };
    extras::installExtrasStandIns(device, adFrequencyCap);
}

}  // namespace app
