// The ad settings and their release-settings keys.
#include "ads/ad_settings.h"

#include <cctype>

#include "online/lobby/release_settings.h"
#include "platform/device.h"

namespace ads {
namespace {

// Holds each device's ad settings and fills them from the release settings. Registrars built at
// program start tie each key to a reader, which checks the text and then either stores it or
// returns a message and leaves the field as it was. adSettings loads the release settings before
// handing the result out; the readers use settingsOf instead, because going through adSettings
// would start that load again from within.
AdSettings& settingsOf(platform::Device& d) { return d.global<AdSettings>(); }

// "ca-app-pub-", 16 digits, "/", 10 digits.
bool isUnitId(const std::string& id) {
    static const std::string prefix = "ca-app-pub-";
    // The 11 prefix characters, 16 digits, the slash and 10 digits make 38, which puts the slash
    // at index 11 + 16 = 27.
    if (id.size() != 38 || id.rfind(prefix, 0) != 0 || id[27] != '/') return false;
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (std::size_t i = prefix.size(); i < id.size(); ++i)
        if (i != 27 && !std::isdigit(static_cast<unsigned char>(id[i]))) return false;
    return true;
}

// The pointer to member picks the field to fill, so the same check serves the banner, interstitial
// and rewarded-video ids.
lobby::ReleaseSettingReader unitReader(std::string AdSettings::*field) {
    return [field](platform::Device& d, const std::string& value) -> std::string {
        if (!isUnitId(value)) return "must have the form ca-app-pub-<16 digits>/<10 digits>";
        settingsOf(d).*field = value;
        return "";
    };
}

lobby::ReleaseSettingReader devicesReader(std::vector<std::string> AdSettings::*field) {
    return [field](platform::Device& d, const std::string& value) -> std::string {
        std::vector<std::string> ids;
        std::size_t start = 0;
        // start may equal the size: after a trailing comma, or with an empty value, the loop still
        // takes an empty id and so rejects the list.
        while (start <= value.size()) {
            const std::size_t comma = value.find(',', start);
            std::string id = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            while (!id.empty() && id.front() == ' ') id.erase(id.begin());
            while (!id.empty() && id.back() == ' ') id.pop_back();
            if (!isTestDeviceId(id)) return "must list test-device ids of 32 upper-case hexadecimal characters";
            ids.push_back(id);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // Stored only once every id has passed, so one bad entry leaves the previous list whole.
        settingsOf(d).*field = ids;
        return "";
    };
}

const lobby::ReleaseSettingRegistrar videoServiceSetting{
    "VideoAdServiceId", [](platform::Device& d, const std::string& value) -> std::string {
        if (!isVideoAdServiceId(value)) return "must be the video-ad service's app id: 5 to 10 digits";
        settingsOf(d).videoAdServiceId = value;
        return "";
    }};
lobby::ReleaseSettingReader countReader(int AdSettings::*field, int most) {
    return [field, most](platform::Device& d, const std::string& value) -> std::string {
        int n = 0;
        // At most six digits keep n within 999999, so the int cannot overflow below. Leading zeros
        // count towards the length: 000180 reads as 180, but 0000180 is refused.
        if (value.empty() || value.size() > 6) return "must be a whole number from 0 to " + std::to_string(most);
        for (char c : value) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return "must be a whole number from 0 to " + std::to_string(most);
            n = n * 10 + (c - '0');
        }
        if (n > most) return "must be a whole number from 0 to " + std::to_string(most);
        settingsOf(d).*field = n;
        return "";
    };
}

const lobby::ReleaseSettingRegistrar freeGamesSetting{"InterstitialFreeGames",
                                                      countReader(&AdSettings::interstitialFreeGames, 1000)};
// The limit is inclusive: 86400 seconds, which is 24 hours, is accepted and 86401 is refused.
const lobby::ReleaseSettingRegistrar freeSecondsSetting{"InterstitialFreeSeconds",
                                                        countReader(&AdSettings::interstitialFreeSeconds, 86400)};
const lobby::ReleaseSettingRegistrar intervalSetting{"InterstitialIntervalSeconds",
                                                     countReader(&AdSettings::interstitialIntervalSeconds, 86400)};
const lobby::ReleaseSettingRegistrar bannerSetting{"BannerAdId", unitReader(&AdSettings::bannerAdId)};
const lobby::ReleaseSettingRegistrar interstitialSetting{"InterstitialAdId", unitReader(&AdSettings::interstitialAdId)};
const lobby::ReleaseSettingRegistrar rewardSetting{"RewardVideoAdId", unitReader(&AdSettings::rewardVideoAdId)};
const lobby::ReleaseSettingRegistrar adDevicesSetting{"AdTestDevices", devicesReader(&AdSettings::adTestDevices)};
const lobby::ReleaseSettingRegistrar rewardDevicesSetting{"RewardVideoTestDevices",
                                                          devicesReader(&AdSettings::rewardVideoTestDevices)};

}  // namespace

bool isVideoAdServiceId(const std::string& id) {
    if (id.size() < 5 || id.size() > 10) return false;
    for (char c : id)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool isTestDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    // isxdigit takes both cases, so the islower test is what turns away a to f.
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c))) return false;
    return true;
}

const AdSettings& adSettings(platform::Device& device) {
    lobby::loadReleaseSettings(device);
    return settingsOf(device);
}

}  // namespace ads
