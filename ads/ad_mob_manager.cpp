// AdMobManager: loading and showing the three formats, and the theme reward.
#include "ads/ad_mob_manager.h"

#include <charconv>

#include "ads/ad_settings.h"
#include "platform/ad_network.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/std_compat.h"
#include "settings/change_theme.h"

namespace {
// Loads and shows a banner, an interstitial and the shared rewarded video when a screen asks, and
// turns a completed video into a theme unlock. The ads and the current manager sit in one
// per-device struct reached through static accessors, so they do not depend on a scene. The first
// manager to wake stores itself there and loads both full-screen formats at start; a show call for
// these presents a loaded ad or else only requests one. After an interstitial closes or a reward
// arrives, the next load is queued with invoke.
struct AdMobStatics {
    AdMobManager* instance = nullptr;
    platform::RewardedVideo* rewardBasedVideo = nullptr;
    std::shared_ptr<platform::Banner> bannerView;
    std::shared_ptr<platform::Interstitial> interstitial;
    int adpos = 0;
};
AdMobStatics& statics() { return platform::Device::current().global<AdMobStatics>(); }

platform::AdRequest plainRequest(const std::vector<std::string>& testDevices) {
    platform::AdRequestBuilder b;
    for (const std::string& id : testDevices) b.addTestDevice(id);
    return b.build();
}
}  // namespace

AdMobManager*& AdMobManager::_AdMobInstance() { return statics().instance; }
platform::RewardedVideo*& AdMobManager::rewardBasedVideo() { return statics().rewardBasedVideo; }
std::shared_ptr<platform::Banner>& AdMobManager::bannerView() { return statics().bannerView; }
std::shared_ptr<platform::Interstitial>& AdMobManager::interstitial() { return statics().interstitial; }
int& AdMobManager::adpos() { return statics().adpos; }

AdMobManager* AdMobManager::live() { return _AdMobInstance(); }

// The strings are the names the methods are reached by: the delayed invoke calls below pass
// "loadInterstitial" and "loadRewardVideo", so a name changed here must change there too.
void AdMobManager::describe(platform::ClassBuilder<AdMobManager>& b) {
    b.field("bannerAdId", &AdMobManager::bannerAdId)
        .field("interstitialAdId", &AdMobManager::interstitialAdId)
        .field("rewardVideoAdId", &AdMobManager::rewardVideoAdId)
        .field("isOnTop", &AdMobManager::isOnTop)
        .staticField("adpos", &AdMobManager::adpos)
        .op("showBannerAd", &AdMobManager::showBannerAd)
        .op("Destroybannerad", &AdMobManager::Destroybannerad)
        .op("hideBannerAd", &AdMobManager::hideBannerAd)
        .op("showInterstitial", &AdMobManager::showInterstitial)
        .op("showRewardVideo", &AdMobManager::showRewardVideo)
        .op("loadRewardVideo", &AdMobManager::loadRewardVideo)
        .op("loadInterstitial", &AdMobManager::loadInterstitial);
}

void AdMobManager::awake() {
    AdMobManager*& stored = _AdMobInstance();
    // A second manager only marks itself and asks for its object to be destroyed. The mark makes
    // its start and onDestroy return at once, so it neither loads ads nor clears the first one's
    // slot.
    if (stored && stored != this) {
        duplicate_ = true;
        device().scenes().destroy(gameObject());
        return;
    }
    device().scenes().keepAlive(gameObject());
    stored = this;
}

void AdMobManager::start() {
    if (duplicate_) return;
    loadRewardVideo();
    loadInterstitial();
}

void AdMobManager::onDestroy() {
    if (duplicate_ || _AdMobInstance() != this) return;
    // The video is not owned here and can outlive this manager, while the listener captures this,
    // so the listener has to be removed first.
    if (rewardHandlersAttached_ && rewardBasedVideo()) rewardBasedVideo()->events.rewarded.remove(rewardedListener_);
    _AdMobInstance() = nullptr;
}

void AdMobManager::loadRewardVideo() {
    platform::AdNetwork* net = platform::adNetwork(device());
    if (!net) return;
    rewardBasedVideo() = &net->rewardedVideo();
    // The unit id comes from this component's field, the test devices from the release settings,
    // where rewarded videos have a list of their own.
    rewardBasedVideo()->loadAd(plainRequest(ads::adSettings(device()).rewardVideoTestDevices), rewardVideoAdId);
}

void AdMobManager::loadInterstitial() {
    platform::AdNetwork* net = platform::adNetwork(device());
    if (!net) return;
    interstitial() = net->createInterstitial(interstitialAdId);
    interstitial()->loadAd(plainRequest(ads::adSettings(device()).adTestDevices));
}

void AdMobManager::showBannerAd() {
    device().log().info(isOnTop ? "Advertisement showed on top" : "Advertisement showed on bottom");
    const platform::AdPosition pos = isOnTop ? platform::AdPosition::Top : platform::AdPosition::Bottom;
    // The old banner goes before the network check, so it is removed even when no new one can be
    // made.
    Destroybannerad();
    platform::AdNetwork* net = platform::adNetwork(device());
    if (!net) return;
    bannerView() = net->createBanner(bannerAdId, pos);
    bannerView()->loadAd(plainRequest(ads::adSettings(device()).adTestDevices));
}

void AdMobManager::Destroybannerad() {
    if (!bannerView()) return;
    bannerView()->destroy();
    bannerView().reset();
}

void AdMobManager::hideBannerAd() {
    if (bannerView()) bannerView()->hide();
}

void AdMobManager::showInterstitial() {
    // The local share keeps this interstitial alive to the end of the call even if the stored one
    // is replaced meanwhile.
    std::shared_ptr<platform::Interstitial> ad = interstitial();
    // With nothing ready, this call shows no ad; it only requests one for a later call.
    if (!ad || !ad->isLoaded()) {
        loadInterstitial();
        return;
    }
    ad->show();
    ad->events.opening.add([this] { device().log().info("OnAdLoaded event received."); });
    ad->events.closed.add([this] {
        device().log().info("OnAdLoaded event received.");
        // Not inside the closing interstitial's own notification: the new one replaces it.
        invoke("loadInterstitial", 0);
    });
    ad->events.failedToLoad.add([this](const std::string&) { device().log().info("OnInterstitialfailedevent"); });
    device().log().info("Add loaded");
}

void AdMobManager::showRewardVideo() {
    platform::RewardedVideo* video = rewardBasedVideo();
    if (!video || !video->isLoaded()) {
        loadRewardVideo();
        return;
    }
    // The same video object serves one load after another, so one listener is enough; adding one
    // on each show would run onRewarded several times for a single reward.
    if (!rewardHandlersAttached_) {
        rewardHandlersAttached_ = true;
        rewardedListener_ =
            video->events.rewarded.add([this](double amount, const std::string& type) { onRewarded(amount, type); });
    }
    video->show();
}

void AdMobManager::onRewarded(double amount, const std::string& type) {
    device().log().info("User rewarded with: " + ads::formatAmount(amount) + " " + type);
    // adpos 1 picks theme 1; its initial 0, or a 2, picks theme 2. It is read when the reward
    // arrives, so it must be set before the video is shown and left alone until then.
    const bool first = adpos() == 1;
    if (ChangeTheme* window = device().scenes().findObjectOfType<ChangeTheme>(true)) {
        if (first)
            window->ChangeTheme1();
        else
            window->ChangeTheme2();
    } else {
        // The video was started from the theme window; a reward that outlives it still unlocks.
        device().prefs().setInt(first ? "UnlockTheme1" : "UnlockTheme2", 1);
    }
    // Not inside the video's own notification: the next load starts once it has finished.
    invoke("loadRewardVideo", 0);
}

namespace ads {

std::string formatAmount(double amount) {
    char buf[32];
    const auto r = platform::toChars(buf, buf + sizeof buf, amount);
    // r.ptr marks the end of the written text, so the unused rest of the buffer stays out: 2.5
    // gives three characters.
    return std::string(buf, r.ptr);
}

void showMenuBanner(platform::Device& device) {
    // live looks in the current device; the device passed in is used only for the log.
    if (AdMobManager* m = AdMobManager::live()) {
        device.log().info("banner ad showed ");
        m->showBannerAd();
    }
}

void showMenuInterstitial(platform::Device&) {
    if (AdMobManager* m = AdMobManager::live()) m->showInterstitial();
}

}  // namespace ads

LUDO_REGISTER_SCRIPT(AdMobManager)
