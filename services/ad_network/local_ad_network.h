// The local stand-in for the ad network: a banner strip at the top or bottom of the screen, an
// interstitial as a full-screen panel with a close button, and the one shared rewarded video on the
// shared video panel. Loads take loadSeconds (1 s unless set) and fill or fail as set per format.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ad_network.h"
#include "platform/object.h"

namespace services {

// How a format's loads end: filled, no fill ("No fill"), or the given failure message.
struct AdFill {
    bool fill = true;
    std::string failure;  // non-empty: every load fails with this message
};

// Plays the rewarded video: a video of `seconds`; exactly one of the ends runs, once. False when no
// video can be shown now (nothing runs then).
using VideoPlayer = std::function<bool(float seconds, std::function<void()> finished, std::function<void()> skipped,
                                       std::function<void()> failed)>;

// The frequency cap real networks apply to full-screen ads: no fill during a player's first games
// and first seconds in the app, then at most one ad every interval. All zero: no cap.
struct FrequencyCap {
    int freeGames = 0;             // games the player must have played before the first ad
    float freeSeconds = 0;         // seconds in the app before the first ad
    float minIntervalSeconds = 0;  // seconds from one shown ad to the next
    bool any() const { return freeGames > 0 || freeSeconds > 0 || minIntervalSeconds > 0; }
};

class LocalAdNetwork : public platform::AdNetwork {
public:
    explicit LocalAdNetwork(platform::Device& device);
    ~LocalAdNetwork() override;

    std::shared_ptr<platform::Banner> createBanner(const std::string& adUnitId, platform::AdPosition position) override;
    std::shared_ptr<platform::Interstitial> createInterstitial(const std::string& adUnitId) override;
    platform::RewardedVideo& rewardedVideo() override;

    float loadSeconds = 1;
    AdFill banner, interstitial, rewarded;
    // Interstitial loads while the cap holds end in "No fill (frequency cap)". The seconds in the app
    // and the time of the last shown ad are kept in the preference store, so the cap holds across runs.
    void setInterstitialCap(FrequencyCap cap);
    const FrequencyCap& interstitialCap() const { return cap_; }
    std::function<int()> gamesPlayed;  // the player's finished games; none: counted as 0
    // Why an interstitial would not fill now ("" when it would).
    std::string interstitialCapped() const;
    float secondsInApp() const;
    float videoSeconds = 10;
    double rewardAmount = 1;
    std::string rewardType = "coins";
    // Plays the rewarded video: on the device's shared video panel unless a test sets another player.
    VideoPlayer playVideo;

    // True for the network's unit identifier form: "ca-app-pub-", 16 digits, "/", 10 digits.
    static bool isAdUnitId(const std::string& id);

    // Runs the loads whose time is up (the network's clock object calls it every frame).
    void advance(float dt);
    // Live banners and interstitials (made and not destroyed), for tests and scenarios.
    int liveBanners() const;

    // Runs `fn` after `seconds` of frames (the formats' loads use it).
    void after(float seconds, std::function<void()> fn);

    // An interstitial on screen is held here until it closes (its owner may let go meanwhile).
    void keepShown(std::shared_ptr<void> ad);
    std::shared_ptr<void> releaseShown(const void* ad);

    struct Detail;

private:
    // "Reward earned!" over the screen for two seconds after a finished video.
    void showRewardToast();
    void interstitialShown();
    friend class LocalInterstitialAccess;
    void ensureClock();

    platform::Device& device_;
    FrequencyCap cap_;
    std::unique_ptr<Detail> d_;
};

// Makes the stand-in for the device (owned by the device) and installs it as its ad network.
LocalAdNetwork& installLocalAdNetwork(platform::Device& device);
LocalAdNetwork* localAdNetwork(platform::Device& device);

}  // namespace services
