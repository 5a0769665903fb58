// The ad network: banners, interstitials and the one rewarded video it shares across the app. Every
// notification arrives on the main thread between frames.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/event.h"

namespace platform {

// What an ad request asks for. A plain request has no properties besides its test devices.
struct AdRequest {
    std::vector<std::string> keywords;
    int gender = 0;                                   // the network's code: 0 unknown, 1 male, 2 female
    int birthYear = 0, birthMonth = 0, birthDay = 0;  // 0: not given
    bool childDirected = false;
    bool childDirectedSet = false;
    std::map<std::string, std::string> extras;
    std::vector<std::string> testDevices;
};

// Builds requests step by step: AdRequestBuilder().addKeyword("game").setGender(1).build().
class AdRequestBuilder {
public:
    AdRequestBuilder& addKeyword(std::string k) {
        r_.keywords.push_back(std::move(k));
        return *this;
    }
    AdRequestBuilder& setGender(int g) {
        r_.gender = g;
        return *this;
    }
    AdRequestBuilder& setBirthday(int year, int month, int day) {
        r_.birthYear = year, r_.birthMonth = month, r_.birthDay = day;
        return *this;
    }
    AdRequestBuilder& tagForChildDirectedTreatment(bool on) {
        r_.childDirected = on;
        r_.childDirectedSet = true;
        return *this;
    }
    AdRequestBuilder& addExtra(std::string key, std::string value) {
        r_.extras[std::move(key)] = std::move(value);
        return *this;
    }
    AdRequestBuilder& addTestDevice(std::string id) {
        r_.testDevices.push_back(std::move(id));
        return *this;
    }
    AdRequest build() const { return r_; }

private:
    AdRequest r_;
};

enum class AdPosition { Top, Bottom };

// The notifications every format sends (a format sends the ones that apply to it).
struct AdEvents {
    Event<> loaded;
    Event<const std::string&> failedToLoad;  // the network's message
    Event<> opening;
    Event<> started;                             // rewarded video only
    Event<double, const std::string&> rewarded;  // amount, reward type; rewarded video only
    Event<> closed;
    Event<> leftApplication;
};

// A full-width banner at the top or bottom of the screen; visible once loaded, across scenes,
// until hidden or destroyed.
class Banner {
public:
    virtual ~Banner() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void hide() = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
    virtual bool isLoaded() const = 0;
    AdEvents events;
};

class Interstitial {
public:
    virtual ~Interstitial() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows it full screen if it is loaded; a shown interstitial is used up.
    virtual void show() = 0;
    virtual void destroy() = 0;
    AdEvents events;
};

// The one rewarded video of the app: whoever loads it, anyone may show it, and every handler
// attached to it hears its notifications.
class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;
    virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    AdEvents events;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual std::shared_ptr<Banner> createBanner(const std::string& adUnitId, AdPosition position) = 0;
    virtual std::shared_ptr<Interstitial> createInterstitial(const std::string& adUnitId) = 0;
    virtual RewardedVideo& rewardedVideo() = 0;
};

// The ad network of a device (null: none installed; ads are then skipped).
inline AdNetwork*& adNetwork(Device& device) {
    struct Slot {
        AdNetwork* p = nullptr;
    };
    return device.global<Slot>().p;
}

}  // namespace platform
