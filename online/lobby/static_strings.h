// StaticStrings: the game's constants (stake table, coin grants and rewards, share and chat texts,
// preference-key names, room-service time-outs) and the release settings beside them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Device;
template <class T>
class ClassBuilder;
}  // namespace platform

// Every constant is reached through a static accessor named after it, on the current device
// (platform::Device::current()). The game never changes them; scenarios and tests may, through the
// returned reference or `set StaticStrings.NAME VALUE`.
//
// PlayFabTitleID, PhotonAppID, PhotonChatID and addCoinsHackString are release settings: their
// defaults can be replaced per installation by the file "release_settings.cfg" in the data folder
// (lines "key = value"; '#' starts a comment), read when the device first asks for a constant.
// PhotonChatID takes PhotonAppID's value unless the file gives it one of its own.
class StaticStrings {
public:
    static StaticStrings& of(platform::Device& device);
    static void describe(platform::ClassBuilder<StaticStrings>& b);

    static float& WaitTimeUntilStartWithBots();
    static std::string& PlayFabTitleID();
    static std::string& PhotonAppID();
    static std::string& PhotonChatID();
    static std::string& facebookShareLinkTitle();
    static std::string& SharePrivateLinkMessage();
    static std::string& SharePrivateLinkMessage2();
    static std::string& ShareScreenShotText();
    static int& initCoinsCountGuest();
    static int& initCoinsCountFacebook();
    static int& CoinsForLinkToFacebook();
    static int& rewardForVideoAd();
    static std::string& facebookInviteMessage();
    static int& rewardCoinsForFriendInvite();
    static int& rewardCoinsForShareViaFacebook();
    static std::string& addCoinsHackString();
    static bool& hideCoinsTabInShop();
    static float& photonDisconnectTimeout();
    static float& photonDisconnectTimeoutLong();
    static std::vector<int>& bidValues();
    static std::vector<std::string>& bidValuesStrings();
    static bool& isFourPlayerModeEnabled();
    static std::string& SoundsKey();
    static std::string& VibrationsKey();
    static std::string& NotificationsKey();
    static std::string& FriendsRequestesKey();
    static std::string& PrivateRoomKey();
    static std::vector<std::string>& chatMessages();
    static std::vector<int>& chatPrices();
    static std::vector<int>& emojisPrices();
    static std::vector<std::string>& chatNames();
    static std::vector<std::vector<std::string>>& chatMessagesExtended();

    // True only for a text equal to addCoinsHackString, case and punctuation included.
    static bool isAddCoinsHackString(const std::string& text);

    // The release settings file's name inside the data folder.
    static constexpr const char* releaseSettingsFile = "release_settings.cfg";

    // The accepted forms of the service identifiers.
    static bool isTitleIdForm(const std::string& text);        // five upper-case hexadecimal characters
    static bool isApplicationIdForm(const std::string& text);  // 8-4-4-4-12 hexadecimal characters

    StaticStrings();

    // Applies a release-settings text as the file is read at a device's first use of these
    // constants: a malformed line or value is logged and keeps the default.
    void applyReleaseSettings(platform::Device& device, std::string_view text);

private:
    static StaticStrings& current();
    void loadReleaseSettings(platform::Device& device);

    float WaitTimeUntilStartWithBots_ = 5;
    std::string PlayFabTitleID_;
    std::string PhotonAppID_;
    std::string PhotonChatID_;
    std::string facebookShareLinkTitle_ = "Ludoria is best ludo game, Download it from play store";
    std::string SharePrivateLinkMessage_ = "Come and play ludo, private room code:";
    std::string SharePrivateLinkMessage2_ = "Download the best Ludo Game:";
    std::string ShareScreenShotText_ = "Ludo game is finished now, Download this one and play:";
    int initCoinsCountGuest_ = 5000;
    int initCoinsCountFacebook_ = 20000;
    int CoinsForLinkToFacebook_ = 15000;
    int rewardForVideoAd_ = 250;
    std::string facebookInviteMessage_ = "Come play this great game!";
    int rewardCoinsForFriendInvite_ = 250;
    int rewardCoinsForShareViaFacebook_ = 50;
    std::string addCoinsHackString_;
    bool hideCoinsTabInShop_ = false;
    float photonDisconnectTimeout_ = 0.2f;
    float photonDisconnectTimeoutLong_ = 300;
    std::vector<int> bidValues_;
    std::vector<std::string> bidValuesStrings_;
    bool isFourPlayerModeEnabled_ = true;
    std::string SoundsKey_ = "EnableSounds";
    std::string VibrationsKey_ = "EnableVibrations";
    std::string NotificationsKey_ = "EnableNotifications";
    std::string FriendsRequestesKey_ = "EnableFriendsRequestes";
    std::string PrivateRoomKey_ = "EnablePrivateRoomRequestes";
    std::vector<std::string> chatMessages_;
    std::vector<int> chatPrices_;
    std::vector<int> emojisPrices_;
    std::vector<std::string> chatNames_;
    std::vector<std::vector<std::string>> chatMessagesExtended_;
    bool settingsLoaded_ = false;
};
