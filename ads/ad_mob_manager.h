// AdMobManager: the app-wide ad manager: one banner, one interstitial and the shared rewarded video,
// shown when a screen asks; a completed rewarded video unlocks a board theme.
#pragma once

#include <memory>
#include <string>

#include "platform/event.h"
#include "platform/script.h"

namespace platform {
class Banner;
class Interstitial;
class RewardedVideo;
}  // namespace platform

class AdMobManager : public platform::Script {
    LUDO_SCRIPT(AdMobManager)
public:
    static void describe(platform::ClassBuilder<AdMobManager>& b);

    std::string bannerAdId;
    std::string interstitialAdId;
    std::string rewardVideoAdId;
    bool isOnTop = false;

    // Process-wide (per device).
    static AdMobManager*& _AdMobInstance();
    static platform::RewardedVideo*& rewardBasedVideo();
    static std::shared_ptr<platform::Banner>& bannerView();
    static std::shared_ptr<platform::Interstitial>& interstitial();
    // Which theme the next rewarded video unlocks: 1 = theme 1, anything else theme 2.
    static int& adpos();

    // The live manager of the device, or null (callers skip their ad then).
    static AdMobManager* live();

    void awake() override;
    void start() override;
    void onDestroy() override;

    void showBannerAd();
    void Destroybannerad();
    void hideBannerAd();
    void showInterstitial();
    void showRewardVideo();
    void loadRewardVideo();
    void loadInterstitial();

private:
    void onRewarded(double amount, const std::string& type);
    bool duplicate_ = false;
    bool rewardHandlersAttached_ = false;
    platform::ListenerId rewardedListener_ = 0;
};

namespace ads {
// The amount of a reward as the log shows it ("1", "2.5").
std::string formatAmount(double amount);
// The two calls of the online main menu: the banner when it starts, an interstitial before the
// game-configuration popup and when the private-room screen opens. Both skip without a manager.
void showMenuBanner(platform::Device& device);
void showMenuInterstitial(platform::Device& device);
}  // namespace ads
