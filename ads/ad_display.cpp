// AdDisplay: interstitial and rewarded-video requests and shows, and the notification log lines.
#include "ads/ad_display.h"

#include "ads/ad_mob_manager.h"
#include "ads/ad_settings.h"
#include "platform/device.h"
#include "platform/log.h"

namespace {
// Holds the ads of one scene component: start requests an interstitial and hooks log handlers onto
// the rewarded video, and the show methods then display an ad once it reports itself loaded. The
// interstitial is made anew for each request, whereas the rewarded video belongs to the ad network
// and is only pointed to, so onDestroy has to detach its handlers. Without an ad network both
// pointers stay null, which the show methods check. The struct here keeps the per-device pointer
// behind instance().
struct AdDisplayStatics {
    AdDisplay* instance = nullptr;
};
}  // namespace

// The seven handlers attached to the shared rewarded video, kept to be detached again.
struct AdDisplay::Listeners {
    platform::ListenerId loaded = 0, failed = 0, opening = 0, started = 0, rewarded = 0, closed = 0, left = 0;
};

AdDisplay*& AdDisplay::instance() { return platform::Device::current().global<AdDisplayStatics>().instance; }

void AdDisplay::describe(platform::ClassBuilder<AdDisplay>& b) {
    b.field("game_full_new", &AdDisplay::game_full_new)
        .field("new_video_game_id", &AdDisplay::new_video_game_id)
        .op("RequestInterstitial", &AdDisplay::RequestInterstitial)
        .op("ShowFullAds", &AdDisplay::ShowFullAds)
        .op("RequestRewardBasedVideo", &AdDisplay::RequestRewardBasedVideo)
        .op("rewardedVideomethod", &AdDisplay::rewardedVideomethod)
        .op("showDas", &AdDisplay::showDas)
        .op("ShowRewardBasedVideo", &AdDisplay::ShowRewardBasedVideo)
        .op("RequestBanner", &AdDisplay::RequestBanner)
        .op("DestroyBanner", &AdDisplay::DestroyBanner)
        .op("callMethod", &AdDisplay::callMethod)
        .op("RequestNativeExpressAdView", &AdDisplay::RequestNativeExpressAdView)
        .op("DestroyNative", &AdDisplay::DestroyNative);
}

// Only the interstitial uses this request; RequestRewardBasedVideo builds an empty one, so a
// change here does not reach the rewarded video.
platform::AdRequest AdDisplay::CreateAdRequest() {
    return platform::AdRequestBuilder()
        .addKeyword("game")
        .setGender(1)
        .setBirthday(1985, 1, 1)
        .tagForChildDirectedTreatment(false)
        .addExtra("color_bg", "9B30FF")
        .build();
}

void AdDisplay::start() {
    if (!instance()) instance() = this;
    removeBanner();
    RequestInterstitial();
    device().log().info("Request;===");
    platform::AdNetwork* net = platform::adNetwork(device());
    // Leaving here keeps rewardBasedVideo and listeners_ null, the state that onDestroy and the
    // rewarded methods test for. With a network, start only attaches handlers; loading the video
    // waits for RequestRewardBasedVideo.
    if (!net) return;
    rewardBasedVideo = &net->rewardedVideo();
    platform::AdEvents& e = rewardBasedVideo->events;
    platform::Log& log = device().log();
    listeners_ = std::make_shared<Listeners>();
    listeners_->loaded = e.loaded.add([&log] { log.info("HandleRewardBasedVideoLoaded event received"); });
    listeners_->failed = e.failedToLoad.add([&log](const std::string& m) {
        log.info("HandleRewardBasedVideoFailedToLoad event received with message: " + m);
    });
    listeners_->opening = e.opening.add([&log] { log.info("HandleRewardBasedVideoOpened event received"); });
    listeners_->started = e.started.add([&log] { log.info("HandleRewardBasedVideoStarted event received"); });
    listeners_->rewarded = e.rewarded.add([&log](double amount, const std::string& type) {
        log.info("HandleRewardBasedVideoRewarded event received for " + ads::formatAmount(amount) + " " + type);
    });
    listeners_->closed = e.closed.add([&log] { log.info("HandleRewardBasedVideoClosed event received"); });
    listeners_->left =
        e.leftApplication.add([&log] { log.info("HandleRewardBasedVideoLeftApplication event received"); });
}

void AdDisplay::onDestroy() {
    // Each id goes back to the event that issued it. The video is not owned here, so its events
    // would otherwise keep these handlers, and the next AdDisplay to start would add seven more
    // and log each notification twice.
    if (rewardBasedVideo && listeners_) {
        platform::AdEvents& e = rewardBasedVideo->events;
        e.loaded.remove(listeners_->loaded);
        e.failedToLoad.remove(listeners_->failed);
        e.opening.remove(listeners_->opening);
        e.started.remove(listeners_->started);
        e.rewarded.remove(listeners_->rewarded);
        e.closed.remove(listeners_->closed);
        e.leftApplication.remove(listeners_->left);
    }
    if (instance() == this) instance() = nullptr;
}

void AdDisplay::RequestInterstitial() {
    game_full_new = ads::adSettings(device()).interstitialAdId;
    // The previous ad is destroyed before the network is looked up, so with no network
    // interstitial ends up null and ShowFullAds comes back here on its next call.
    if (interstitial) interstitial->destroy();
    interstitial.reset();
    platform::AdNetwork* net = platform::adNetwork(device());
    if (!net) return;
    interstitial = net->createInterstitial(game_full_new);
    platform::AdEvents& e = interstitial->events;
    platform::Log& log = device().log();
    // Handlers are added before loadAd so that an early result is logged too. They sit on the
    // newly created ad, so they do not pile up across requests.
    e.loaded.add([&log] { log.info("HandleInterstitialLoaded event received"); });
    e.failedToLoad.add(
        [&log](const std::string& m) { log.info("HandleInterstitialFailedToLoad event received with message: " + m); });
    e.opening.add([&log] { log.info("HandleInterstitialOpened event received"); });
    e.closed.add([&log] { log.info("HandleInterstitialClosed event received"); });
    e.leftApplication.add([&log] { log.info("HandleInterstitialLeftApplication event received"); });
    interstitial->loadAd(CreateAdRequest());
}

void AdDisplay::ShowFullAds() {
    // An ad that is missing or not loaded leads to a request, and this call shows nothing; a later
    // call shows the ad once isLoaded is true.
    if (interstitial && interstitial->isLoaded())
        interstitial->show();
    else
        RequestInterstitial();
}

void AdDisplay::RequestRewardBasedVideo() {
    new_video_game_id = ads::adSettings(device()).rewardVideoAdId;
    if (rewardBasedVideo) rewardBasedVideo->loadAd(platform::AdRequestBuilder().build(), new_video_game_id);
}

void AdDisplay::rewardedVideomethod() {
    // Of the three ways to show the video, this one starts a load when it is not ready, showDas
    // does nothing and ShowRewardBasedVideo writes a log line.
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        rewardBasedVideo->show();
        device().log().info("====rewardedvideo-call===");
    } else {
        RequestRewardBasedVideo();
    }
}

void AdDisplay::showDas() {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) rewardBasedVideo->show();
}

void AdDisplay::ShowRewardBasedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded())
        rewardBasedVideo->show();
    else
        device().log().info("Reward based video ad is not ready yet");
}

void AdDisplay::removeBanner() {
    if (!bannerView) return;
    bannerView->destroy();
    bannerView.reset();
}

void AdDisplay::RequestBanner() { removeBanner(); }
void AdDisplay::DestroyBanner() { removeBanner(); }
void AdDisplay::callMethod() { removeBanner(); }

LUDO_REGISTER_SCRIPT(AdDisplay)
