// The ad configuration of a release: the ad unit identifiers, the test-device identifiers and the
// video-ad service identifier, from release_settings.cfg ("BannerAdId", "InterstitialAdId",
// "RewardVideoAdId", "AdTestDevices", "RewardVideoTestDevices", "VideoAdServiceId"; a device list is
// comma-separated). The defaults are the ad network's published test units, no test devices and no
// video-ad service identifier: a release names its own.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Device;
}

namespace ads {

struct AdSettings {
    std::string bannerAdId = "ca-app-pub-3940256099942544/6300978111";
    std::string interstitialAdId = "ca-app-pub-3940256099942544/1033173712";
    std::string rewardVideoAdId = "ca-app-pub-3940256099942544/5224354917";
    std::vector<std::string> adTestDevices;           // interstitial and banner requests
    std::vector<std::string> rewardVideoTestDevices;  // rewarded-video requests
    std::string videoAdServiceId;                     // the app's id at the video-ad service (5 to 10 digits)
    // The frequency cap of full-screen ads ("InterstitialFreeGames", "InterstitialFreeSeconds",
    // "InterstitialIntervalSeconds"): none before the player's first game is played or in the first
    // 3 minutes in the app, then at most one every 3 minutes. 0 turns a part off.
    int interstitialFreeGames = 1;
    int interstitialFreeSeconds = 180;
    int interstitialIntervalSeconds = 180;
};

// The settings of the device (its release settings file read first).
const AdSettings& adSettings(platform::Device& device);

// 5 to 10 decimal digits.
bool isVideoAdServiceId(const std::string& id);

// 32 upper-case hexadecimal characters.
bool isTestDeviceId(const std::string& id);

}  // namespace ads
