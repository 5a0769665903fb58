// HidebannerLiveplay: the banner goes when the match starts.
#include "ads/hidebanner_liveplay.h"

#include "ads/ad_mob_manager.h"
#include "platform/device.h"
#include "platform/log.h"

void HidebannerLiveplay::start() {
    if (AdMobManager* m = AdMobManager::live()) {
        m->Destroybannerad();
        device().log().info("Destroy banner ad  now in Live play ");
    }
}

LUDO_REGISTER_SCRIPT(HidebannerLiveplay)
