// AdDisplay: a scene's own ad component: interstitials with a targeted request, the shared rewarded
// video, and the log of every notification of these formats. It pays no reward itself.
#pragma once

#include <memory>
#include <string>

#include "platform/ad_network.h"
#include "platform/script.h"

class AdDisplay : public platform::Script {
    LUDO_SCRIPT(AdDisplay)
public:
    static void describe(platform::ClassBuilder<AdDisplay>& b);

    std::shared_ptr<platform::Banner> bannerView;  // never made here, only removed
    std::shared_ptr<platform::Interstitial> interstitial;
    platform::RewardedVideo* rewardBasedVideo = nullptr;
    std::string game_full_new;
    std::string new_video_game_id;

    // The first AdDisplay that started; a later one only once the stored one has gone.
    static AdDisplay*& instance();

    void start() override;
    void onDestroy() override;

    void RequestInterstitial();
    void ShowFullAds();
    // keyword "game", gender 1, born 1 January 1985, not child-directed, extra color_bg = 9B30FF.
    static platform::AdRequest CreateAdRequest();
    void RequestRewardBasedVideo();
    void rewardedVideomethod();
    void showDas();
    void ShowRewardBasedVideo();
    void RequestBanner();
    void DestroyBanner();
    void callMethod();
    void RequestNativeExpressAdView() {}
    void DestroyNative() {}

private:
    void removeBanner();
    struct Listeners;
    std::shared_ptr<Listeners> listeners_;
};
